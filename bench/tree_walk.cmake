# The directory-tree walk and LocateFile as whole processes, over a generated
# tree or the machine's root (scripts/bench-locate.sh, scripts/bench-tree-walk.sh).
add_executable(tree_walk_locate ${CMAKE_CURRENT_SOURCE_DIR}/tree_walk_locate.cpp)
target_link_libraries(tree_walk_locate PRIVATE zamp_util)
zamp_set_warnings(tree_walk_locate)
