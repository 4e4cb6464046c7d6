# The end of the music ends the frame loop (needs the X display).
find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
ostravel_add_test(test_sound_music_frame_loop ${CMAKE_CURRENT_LIST_DIR}/music_frame_loop_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/test_mp3.cpp)
target_include_directories(test_sound_music_frame_loop PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform)
target_link_libraries(test_sound_music_frame_loop PRIVATE ${MP3LAME_LIBRARY})
