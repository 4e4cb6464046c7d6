# The program variants; the show's list against a whole showing (needs datafile.dat), and the
# program texts through glslangValidator.
ostravel_add_test(test_render_program_variants ${CMAKE_CURRENT_LIST_DIR}/program_variants_test.cpp)
