ostravel_add_test(test_scenes_schedule ${CMAKE_CURRENT_LIST_DIR}/timeline_schedule_test.cpp)
# Defines the four scene entry points itself, in place of the library's, to record the calls.
ostravel_add_test(test_scenes_timeline ${CMAKE_CURRENT_LIST_DIR}/timeline_test.cpp)
