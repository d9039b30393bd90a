list(APPEND ZAMP_PLATFORM_TEST_SOURCES
  dos_files_test.cpp
  dos_files_drive_test.cpp
  dos_path_test.cpp
  find_files_test.cpp)
