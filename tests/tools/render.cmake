ostravel_add_test(test_tools_render_options ${CMAKE_CURRENT_LIST_DIR}/render_options_test.cpp)
target_link_libraries(test_tools_render_options PRIVATE ostravel_render_lib)

# Runs the real renderer executable on the built data pack.
ostravel_add_test(test_tools_render ${CMAKE_CURRENT_LIST_DIR}/render_test.cpp)
target_link_libraries(test_tools_render PRIVATE ostravel_render_lib)
target_compile_definitions(test_tools_render PRIVATE OSTRAVEL_RENDER_PATH="$<TARGET_FILE:ostravel-render>")
add_dependencies(test_tools_render ostravel-render)

# Whole-show frames with the renderer's allocation hook (needs datafile.dat).
ostravel_add_test(test_tools_render_allocations ${CMAKE_CURRENT_LIST_DIR}/render_allocations_test.cpp)
target_link_libraries(test_tools_render_allocations PRIVATE ostravel_render_lib)
