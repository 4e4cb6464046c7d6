# Whole frames of the show at the moments its pictures decide the look (needs datafile.dat). One
# process for the suite: its set-up is the show's whole precalculation.
ostravel_add_suite_test(test_scenes_show_look ${CMAKE_CURRENT_LIST_DIR}/show_look_test.cpp)
