# The exit chain and run-time errors (each case in a child process).
list(APPEND ZAMP_PLATFORM_TEST_SOURCES run_time_test.cpp)
