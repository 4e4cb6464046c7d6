# The sound layer against MP3s encoded in the test with LAME, and small fixtures in data/.
ostravel_add_test(test_platform_music_stream ${CMAKE_CURRENT_LIST_DIR}/music_stream_test.cpp)
target_link_libraries(test_platform_music_stream PRIVATE ostravel_test_mp3)
target_compile_definitions(test_platform_music_stream PRIVATE
  OSTRAVEL_SOUND_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/data")
