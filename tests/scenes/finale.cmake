ostravel_add_test(test_scenes_finale_values ${CMAKE_CURRENT_LIST_DIR}/finale_values_test.cpp)
ostravel_add_test(test_scenes_finale_surface ${CMAKE_CURRENT_LIST_DIR}/finale_surface_test.cpp)
# Draws the scene in a real context with the show's resources (needs datafile.dat).
ostravel_add_suite_test(test_scenes_finale_picture ${CMAKE_CURRENT_LIST_DIR}/finale_picture_test.cpp)
ostravel_add_benchmark(bench_scenes_finale ${CMAKE_CURRENT_LIST_DIR}/finale_benchmark.cpp)
