# The end of the music ends the frame loop (needs the X display).
ostravel_add_test(test_sound_music_frame_loop ${CMAKE_CURRENT_LIST_DIR}/music_frame_loop_test.cpp)
target_link_libraries(test_sound_music_frame_loop PRIVATE ostravel_test_mp3)
