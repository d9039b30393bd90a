# Opening (indexing) large text files and random line jumps;
# scripts/bench-viewer-index.sh runs it next to `wc -l`.
add_executable(viewer_index_bench ${CMAKE_CURRENT_SOURCE_DIR}/viewer_index_bench.cpp)
target_link_libraries(viewer_index_bench PRIVATE zamp_viewer)
zamp_set_warnings(viewer_index_bench)
