ostravel_add_test(test_render_render_flags ${CMAKE_CURRENT_LIST_DIR}/render_flags_test.cpp)
ostravel_add_test(test_render_gl_state ${CMAKE_CURRENT_LIST_DIR}/gl_state_test.cpp)
ostravel_add_test(test_render_gl_errors ${CMAKE_CURRENT_LIST_DIR}/gl_errors_test.cpp)
ostravel_add_test(test_render_draw_calls ${CMAKE_CURRENT_LIST_DIR}/draw_calls_test.cpp)
