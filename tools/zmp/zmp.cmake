# zmp: the command-line tool for snippet archives and update packages. Its
# parts are a library, so the tests reach them; the binary lands in
# <build>/tools/zmp.
zamp_library(zmp_tool
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
    ${CMAKE_CURRENT_LIST_DIR}/crc32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dos_names.cpp
    ${CMAKE_CURRENT_LIST_DIR}/manifest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/output_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_codec.cpp
  DEPS zamp_update zamp_archive zamp_util zamp_platform)
target_include_directories(zmp_tool PUBLIC ${PROJECT_SOURCE_DIR}/tools)
