# The sound stream core against an output the test drives by hand; its object is linked ahead of
# the libraries, so that it replaces the desktop's output on SDL.
ostravel_add_test(test_platform_stream_core ${CMAKE_CURRENT_LIST_DIR}/stream_core_test.cpp)
target_link_libraries(test_platform_stream_core PRIVATE ostravel_test_mp3)
