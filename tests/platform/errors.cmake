ostravel_add_test(test_platform_errors ${CMAKE_CURRENT_LIST_DIR}/errors_test.cpp)
