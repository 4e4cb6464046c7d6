# Whole frames of the show at the moments its pictures decide the look (needs datafile.dat); the
# glass cube and the sprites are taken out of a frame through linker wrappers.
ostravel_add_test(test_scenes_show_look ${CMAKE_CURRENT_LIST_DIR}/show_look_test.cpp)
target_link_options(test_scenes_show_look PRIVATE -Wl,--wrap=glCallList -Wl,--wrap=glDrawElements)
