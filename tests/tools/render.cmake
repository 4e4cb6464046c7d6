ostravel_add_test(test_tools_render_options ${CMAKE_CURRENT_LIST_DIR}/render_options_test.cpp)
target_link_libraries(test_tools_render_options PRIVATE ostravel_render_lib)

# Runs the real renderer executable on the built data pack.
ostravel_add_test(test_tools_render ${CMAKE_CURRENT_LIST_DIR}/render_test.cpp)
target_link_libraries(test_tools_render PRIVATE ostravel_render_lib)
target_compile_definitions(test_tools_render PRIVATE OSTRAVEL_RENDER_PATH="$<TARGET_FILE:ostravel-render>")
add_dependencies(test_tools_render ostravel-render)

# Captures to video files, read back through libavformat; the renderer without a display.
ostravel_add_test(test_tools_render_video ${CMAKE_CURRENT_LIST_DIR}/render_video_test.cpp)
target_link_libraries(test_tools_render_video PRIVATE ostravel_render_lib)
target_compile_definitions(test_tools_render_video PRIVATE OSTRAVEL_RENDER_PATH="$<TARGET_FILE:ostravel-render>")
add_dependencies(test_tools_render_video ostravel-render)

# Full detail: the screen copies and edge passes in process, whole frames through the renderer.
ostravel_add_test(test_tools_render_detail ${CMAKE_CURRENT_LIST_DIR}/render_detail_test.cpp)
target_link_libraries(test_tools_render_detail PRIVATE ostravel_render_lib)
target_compile_definitions(test_tools_render_detail PRIVATE OSTRAVEL_RENDER_PATH="$<TARGET_FILE:ostravel-render>")
add_dependencies(test_tools_render_detail ostravel-render)

# The renderer against damaged packs, a write it cannot make, and a stop signal mid-range.
ostravel_add_test(test_tools_render_hostile ${CMAKE_CURRENT_LIST_DIR}/render_hostile_test.cpp)
target_link_libraries(test_tools_render_hostile PRIVATE ostravel_render_lib)
target_compile_definitions(test_tools_render_hostile PRIVATE OSTRAVEL_RENDER_PATH="$<TARGET_FILE:ostravel-render>")
add_dependencies(test_tools_render_hostile ostravel-render)

# Whole-show frames with the renderer's allocation hook (needs datafile.dat).
ostravel_add_test(test_tools_render_allocations ${CMAKE_CURRENT_LIST_DIR}/render_allocations_test.cpp)
target_link_libraries(test_tools_render_allocations PRIVATE ostravel_render_lib)

# Writing one frame as a PNG file.
ostravel_add_benchmark(bench_tools_png_writer ${CMAKE_CURRENT_LIST_DIR}/png_writer_bench.cpp)
if(TARGET bench_tools_png_writer)
  target_link_libraries(bench_tools_png_writer PRIVATE ostravel_render_lib)
endif()

# The contact sheet's layout, labels and file from known tiles.
ostravel_add_test(test_tools_sheet_writer ${CMAKE_CURRENT_LIST_DIR}/sheet_writer_test.cpp)
target_link_libraries(test_tools_sheet_writer PRIVATE ostravel_render_lib)

# The show's frames against the frames recorded in tests/tools/data/reference_frames.
find_package(PNG REQUIRED)
ostravel_add_test(test_tools_reference_frames ${CMAKE_CURRENT_LIST_DIR}/reference_frames_test.cpp)
target_link_libraries(test_tools_reference_frames PRIVATE PNG::PNG)
target_compile_definitions(test_tools_reference_frames PRIVATE OSTRAVEL_RENDER_PATH="$<TARGET_FILE:ostravel-render>"
  OSTRAVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(test_tools_reference_frames ostravel-render)

# The same frame drawn after different ways through the show: from the start, after seeks, alone.
ostravel_add_test(test_tools_render_paths ${CMAKE_CURRENT_LIST_DIR}/render_paths_test.cpp)
target_link_libraries(test_tools_render_paths PRIVATE ostravel_render_lib)
target_compile_definitions(test_tools_render_paths PRIVATE OSTRAVEL_RENDER_PATH="$<TARGET_FILE:ostravel-render>")
add_dependencies(test_tools_render_paths ostravel-render)
