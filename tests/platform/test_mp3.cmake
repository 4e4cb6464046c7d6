# The sound tests' known signal, its MP3 made with LAME and the helpers that find it again in
# decoded audio, compiled once for every sound test and benchmark. A fragment of its own, so that
# every build that takes the sound tests' fragments (the Windows build too) has it; it decodes
# with the core's libmpg123 and builds with the test support's options.
find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
add_library(ostravel_test_mp3 STATIC ${CMAKE_CURRENT_LIST_DIR}/test_mp3.cpp)
target_include_directories(ostravel_test_mp3 PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(ostravel_test_mp3 PUBLIC ${MP3LAME_LIBRARY} ostravel_test_support)
