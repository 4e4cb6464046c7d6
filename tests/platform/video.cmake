ostravel_add_test(test_platform_video ${CMAKE_CURRENT_LIST_DIR}/video_test.cpp)
