ostravel_add_test(test_text_font ${CMAKE_CURRENT_LIST_DIR}/font_test.cpp)
