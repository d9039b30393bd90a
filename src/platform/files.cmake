# DOS file services over the host file system.
list(APPEND ZAMP_PLATFORM_SOURCES
  dos_files.cpp
  dos_files_drive.cpp
  dos_files_error.cpp
  dos_path.cpp
  find_files.cpp)
