ostravel_add_test(test_render_camera ${CMAKE_CURRENT_LIST_DIR}/camera_test.cpp)
