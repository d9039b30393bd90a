# The run-time library's services: the exit chain and run-time errors.
list(APPEND ZAMP_PLATFORM_SOURCES exit_chain.cpp run_time_error.cpp)
