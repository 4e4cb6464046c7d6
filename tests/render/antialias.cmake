ostravel_add_test(test_render_antialias ${CMAKE_CURRENT_LIST_DIR}/antialias_test.cpp)
