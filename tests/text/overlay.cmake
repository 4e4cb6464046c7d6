ostravel_add_test(test_text_overlay ${CMAKE_CURRENT_LIST_DIR}/overlay_test.cpp)
