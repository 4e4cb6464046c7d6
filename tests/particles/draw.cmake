# The draw tests see every glDrawElements call of the code under test through a linker wrapper.
ostravel_add_test(test_particles_draw ${CMAKE_CURRENT_LIST_DIR}/draw_test.cpp ${CMAKE_CURRENT_LIST_DIR}/draw_capture.cpp)
target_link_options(test_particles_draw PRIVATE -Wl,--wrap=glDrawElements)
