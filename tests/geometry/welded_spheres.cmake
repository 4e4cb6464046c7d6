ostravel_add_test(test_geometry_welded_spheres ${CMAKE_CURRENT_LIST_DIR}/welded_spheres_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gl_capture.cpp)
