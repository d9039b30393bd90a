# Tests of the screen side of the platform layer.
list(APPEND ZAMP_PLATFORM_TEST_SOURCES
  key_decoder_test.cpp
  text_device_test.cpp
  video_test.cpp
  bios_keyboard_test.cpp
  speaker_printer_test.cpp
  renderer_test.cpp
)
