# LZHUF codec benchmark (Google Benchmark); scripts/bench-codec.sh runs it
# next to lhasa.
add_executable(codec_bench ${CMAKE_CURRENT_SOURCE_DIR}/codec_bench.cpp)
target_link_libraries(codec_bench PRIVATE zamp_archive benchmark::benchmark)
target_include_directories(codec_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
zamp_set_warnings(codec_bench)
