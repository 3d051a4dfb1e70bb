# Whole-program tests: tests/frame/program_test.cpp runs the built tarnvale executable as a child
# process, so the frame tests need it built first.
if(TARGET test_frame AND TARGET tarnvale)
  add_dependencies(test_frame tarnvale)
endif()
# tests/mkdata/programs_test.cpp runs the game and the mkdata command the same way.
if(TARGET test_mkdata AND TARGET tarnvale AND TARGET mkdata)
  add_dependencies(test_mkdata tarnvale mkdata)
endif()
