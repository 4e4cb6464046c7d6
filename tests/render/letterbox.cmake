ostravel_add_test(test_render_letterbox ${CMAKE_CURRENT_LIST_DIR}/letterbox_test.cpp)
