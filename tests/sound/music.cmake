# The soundtrack and the demo clock, on MP3s encoded in the test with LAME.
find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
ostravel_add_test(test_sound_music ${CMAKE_CURRENT_LIST_DIR}/music_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/test_mp3.cpp ${CMAKE_CURRENT_LIST_DIR}/music_fixture.cpp)
target_include_directories(test_sound_music PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform)
target_link_libraries(test_sound_music PRIVATE ${MP3LAME_LIBRARY})
