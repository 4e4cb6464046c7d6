ostravel_add_test(test_scenes_hollow_world_values ${CMAKE_CURRENT_LIST_DIR}/hollow_world_values_test.cpp)
# The picture tests see the display lists and sprite batches of the scene through linker wrappers.
ostravel_add_test(test_scenes_hollow_world_picture ${CMAKE_CURRENT_LIST_DIR}/hollow_world_picture_test.cpp)
target_link_options(test_scenes_hollow_world_picture PRIVATE -Wl,--wrap=glCallList -Wl,--wrap=glDrawElements)
ostravel_add_benchmark(bench_scenes_hollow_world ${CMAKE_CURRENT_LIST_DIR}/hollow_world_benchmark.cpp)
