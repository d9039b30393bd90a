list(APPEND ZAMP_PLATFORM_TEST_SOURCES dos_time_test.cpp)
