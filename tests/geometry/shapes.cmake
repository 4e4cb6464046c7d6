ostravel_add_test(test_geometry_shapes ${CMAKE_CURRENT_LIST_DIR}/shapes_test.cpp)
