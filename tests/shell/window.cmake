ostravel_add_test(test_shell_window ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp)
