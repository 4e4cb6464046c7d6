# Whole frames of the show at the moments its pictures decide the look (needs datafile.dat).
ostravel_add_test(test_scenes_show_look ${CMAKE_CURRENT_LIST_DIR}/show_look_test.cpp)
