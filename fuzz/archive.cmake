# The archive fuzz target (clang only). scripts/fuzz.sh builds the whole tree
# with -fsanitize=fuzzer-no-link,address,undefined so the libraries carry
# coverage too; this target adds the fuzzer's main.
add_executable(archive_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/archive_fuzz.cpp)
target_link_libraries(archive_fuzz PRIVATE zamp_archive)
target_compile_options(archive_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
target_link_options(archive_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
zamp_set_warnings(archive_fuzz)

# The write-side target: open, add, delete and trailer writes on the input.
add_executable(archive_write_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/archive_write_fuzz.cpp)
target_link_libraries(archive_write_fuzz PRIVATE zamp_archive)
target_compile_options(archive_write_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
target_link_options(archive_write_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
zamp_set_warnings(archive_write_fuzz)

# The collection search on the input as a collection's archive, against the
# archive module's reading of it.
add_executable(collection_search_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/collection_search_fuzz.cpp)
target_link_libraries(collection_search_fuzz PRIVATE zamp_archive)
target_compile_options(collection_search_fuzz PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
target_link_options(collection_search_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
zamp_set_warnings(collection_search_fuzz)
