# The soundtrack and the demo clock, on MP3s encoded in the test with LAME.
ostravel_add_test(test_sound_music ${CMAKE_CURRENT_LIST_DIR}/music_test.cpp)
target_link_libraries(test_sound_music PRIVATE ostravel_test_music_fixture)

# The soundtrack file and the started music the clock's tests share, compiled once for them.
add_library(ostravel_test_music_fixture STATIC ${CMAKE_CURRENT_LIST_DIR}/music_fixture.cpp)
target_link_libraries(ostravel_test_music_fixture PUBLIC ostravel_test_mp3 ostravel_test_support)
