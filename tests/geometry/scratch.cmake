ostravel_add_test(test_geometry_scratch ${CMAKE_CURRENT_LIST_DIR}/scratch_test.cpp)
