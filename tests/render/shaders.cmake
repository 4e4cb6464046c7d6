ostravel_add_test(test_render_shaders ${CMAKE_CURRENT_LIST_DIR}/shaders_test.cpp)
ostravel_add_benchmark(bench_render_shaders ${CMAKE_CURRENT_LIST_DIR}/shaders_bench.cpp)
