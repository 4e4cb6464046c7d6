# Cost of a clock read and the decoder's load while the music plays.
find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
ostravel_add_benchmark(bench_sound_music ${CMAKE_CURRENT_LIST_DIR}/music_benchmark.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/test_mp3.cpp)
if(TARGET bench_sound_music)
  target_include_directories(bench_sound_music PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform)
  target_link_libraries(bench_sound_music PRIVATE ${MP3LAME_LIBRARY})
endif()
