# Tests of the screen side of the platform layer.
list(APPEND ZAMP_PLATFORM_TEST_SOURCES
  key_decoder_test.cpp
  text_device_test.cpp
  video_test.cpp
  bios_keyboard_test.cpp
  speaker_printer_test.cpp
  renderer_test.cpp
)

# screen_diag in a real terminal (tmux on a private socket).
add_test(NAME screen_diag_tmux
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tmux/screen_diag_tmux.sh $<TARGET_FILE:screen_diag>)
set_tests_properties(screen_diag_tmux PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
