ostravel_add_test(test_geometry_edit_mesh ${CMAKE_CURRENT_LIST_DIR}/edit_mesh_test.cpp)
