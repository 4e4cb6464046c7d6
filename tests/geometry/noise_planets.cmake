ostravel_add_test(test_geometry_noise_planets ${CMAKE_CURRENT_LIST_DIR}/noise_planets_test.cpp ${CMAKE_CURRENT_LIST_DIR}/gl_capture.cpp)
