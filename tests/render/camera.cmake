ostravel_add_test(test_render_camera ${CMAKE_CURRENT_LIST_DIR}/camera_test.cpp)
ostravel_add_benchmark(bench_render_math ${CMAKE_CURRENT_LIST_DIR}/math_benchmark.cpp)
