ostravel_add_test(test_geometry_mesh ${CMAKE_CURRENT_LIST_DIR}/mesh_test.cpp)
