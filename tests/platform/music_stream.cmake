# The sound layer against MP3s encoded in the test with LAME, and small fixtures in data/.
find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
ostravel_add_test(test_platform_music_stream ${CMAKE_CURRENT_LIST_DIR}/music_stream_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_mp3.cpp)
target_link_libraries(test_platform_music_stream PRIVATE ${MP3LAME_LIBRARY})
target_compile_definitions(test_platform_music_stream PRIVATE
  OSTRAVEL_SOUND_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/data")
