# The directory-tree walk over a generated tree (scripts/bench-tree-walk.sh).
add_executable(tree_walk_bench ${CMAKE_CURRENT_SOURCE_DIR}/tree_walk_bench.cpp)
target_link_libraries(tree_walk_bench PRIVATE zamp_util benchmark::benchmark)
zamp_set_warnings(tree_walk_bench)
# One LocateFile as a whole process (scripts/bench-locate.sh).
add_executable(tree_walk_locate ${CMAKE_CURRENT_SOURCE_DIR}/tree_walk_locate.cpp)
target_link_libraries(tree_walk_locate PRIVATE zamp_util)
zamp_set_warnings(tree_walk_locate)
