ostravel_add_test(test_shell_letterbox ${CMAKE_CURRENT_LIST_DIR}/letterbox_test.cpp)
