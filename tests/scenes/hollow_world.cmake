ostravel_add_test(test_scenes_hollow_world_values ${CMAKE_CURRENT_LIST_DIR}/hollow_world_values_test.cpp)
# The picture tests see the uploaded meshes and sprite batches of the scene through the draw observer.
ostravel_add_suite_test(test_scenes_hollow_world_picture ${CMAKE_CURRENT_LIST_DIR}/hollow_world_picture_test.cpp)
ostravel_add_benchmark(bench_scenes_hollow_world ${CMAKE_CURRENT_LIST_DIR}/hollow_world_benchmark.cpp)
