# The screen side of the platform layer: video memory, the renderer and the
# terminal, the keyboard, the speaker, the printer ports and the mouse.
list(APPEND ZAMP_PLATFORM_SOURCES
  video.cpp
  text_device.cpp
  cp437.cpp
  screen_dump.cpp
  renderer.cpp
  terminal.cpp
  screen_backend.cpp
  key_decoder.cpp
  bios_keyboard.cpp
  speaker.cpp
  printer_port.cpp
  mouse.cpp
)
