# The show's look in figures: frames drawn offscreen with the show's own pack (needs datafile.dat).
ostravel_add_test(test_scenes_show_figures ${CMAKE_CURRENT_LIST_DIR}/show_figures_test.cpp)
target_link_libraries(test_scenes_show_figures PRIVATE ostravel_render_lib ostravel_look_lib)
add_dependencies(test_scenes_show_figures ostravel_datafile)
