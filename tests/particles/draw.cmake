# The draw tests see every draw of the code under test through the draw observer.
ostravel_add_test(test_particles_draw ${CMAKE_CURRENT_LIST_DIR}/draw_test.cpp ${CMAKE_CURRENT_LIST_DIR}/draw_capture.cpp)
