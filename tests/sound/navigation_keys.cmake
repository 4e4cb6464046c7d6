# Pause, Page Up, Page Down and Home on the demo clock.
ostravel_add_test(test_sound_navigation_keys ${CMAKE_CURRENT_LIST_DIR}/navigation_keys_test.cpp)
target_link_libraries(test_sound_navigation_keys PRIVATE ostravel_test_music_fixture)
