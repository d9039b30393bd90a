# zmp: the command-line tool for snippet archives and update packages. Its
# parts are a library, so the tests reach them; the binary lands in
# <build>/tools/zmp.
zamp_library(zmp_tool
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/archive_access.cpp
    ${CMAKE_CURRENT_LIST_DIR}/archive_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/change_commands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
    ${CMAKE_CURRENT_LIST_DIR}/crc32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dos_names.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dos_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/extract_commands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/find_command.cpp
    ${CMAKE_CURRENT_LIST_DIR}/list_commands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/manifest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/output_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pack_command.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reporting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/standard_output.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_codec.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view_command.cpp
  DEPS zamp_update zamp_viewer zamp_settings zamp_ui zamp_archive zamp_util zamp_platform)
target_include_directories(zmp_tool PUBLIC ${PROJECT_SOURCE_DIR}/tools)

add_executable(zmp ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(zmp PRIVATE zmp_tool)
set_target_properties(zmp PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
zamp_set_warnings(zmp)
# zmp is a short-lived command, often run on small archives: with the C++
# run-time linked in, it starts without relocating libstdc++ at every run
# (about half a millisecond, a tenth of decoding 1 MiB).
if(NOT ZAMP_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_link_options(zmp PRIVATE -static-libstdc++ -static-libgcc)
endif()
