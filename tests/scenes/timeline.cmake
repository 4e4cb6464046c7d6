ostravel_add_test(test_scenes_schedule ${CMAKE_CURRENT_LIST_DIR}/timeline_schedule_test.cpp)
ostravel_add_test(test_scenes_timeline ${CMAKE_CURRENT_LIST_DIR}/timeline_test.cpp)
