ostravel_add_benchmark(bench_geometry ${CMAKE_CURRENT_LIST_DIR}/geometry_benchmark.cpp)
