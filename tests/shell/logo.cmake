ostravel_add_test(test_shell_logo ${CMAKE_CURRENT_LIST_DIR}/logo_test.cpp)
