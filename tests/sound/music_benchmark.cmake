# Cost of a clock read and the decoder's load while the music plays.
ostravel_add_benchmark(bench_sound_music ${CMAKE_CURRENT_LIST_DIR}/music_benchmark.cpp)
if(TARGET bench_sound_music)
  target_link_libraries(bench_sound_music PRIVATE ostravel_test_mp3)
endif()
