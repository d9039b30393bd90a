# Every program of ZAMP_PROGRAMS goes into BINDIR; their manual pages and the
# documentation are installed by docs/CMakeLists.txt. zmp finds zamp9502
# beside itself, so the two stay in one folder.
foreach(program IN LISTS ZAMP_PROGRAMS)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()
