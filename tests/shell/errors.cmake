ostravel_add_test(test_shell_errors ${CMAKE_CURRENT_LIST_DIR}/errors_test.cpp)
