# Links its own platformSwapBuffers, which replaces the library's, to look at every bar frame.
ostravel_add_test(test_assets_texture_loading_bar ${CMAKE_CURRENT_LIST_DIR}/texture_loading_bar_test.cpp)
