# Pause, Page Up, Page Down and Home on the demo clock.
find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
ostravel_add_test(test_sound_navigation_keys ${CMAKE_CURRENT_LIST_DIR}/navigation_keys_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/test_mp3.cpp ${CMAKE_CURRENT_LIST_DIR}/music_fixture.cpp)
target_include_directories(test_sound_navigation_keys PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform)
target_link_libraries(test_sound_navigation_keys PRIVATE ${MP3LAME_LIBRARY})
