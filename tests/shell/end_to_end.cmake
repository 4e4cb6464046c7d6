# The real program on the X display, driven with xdotool as a viewer would drive it. These
# tests move the keyboard focus, so they take a lock that keeps them from running side by side.
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
add_executable(test_shell_end_to_end ${CMAKE_CURRENT_LIST_DIR}/end_to_end_test.cpp)
target_link_libraries(test_shell_end_to_end PRIVATE ostravel_message_box_recorder ostravel_test_support
  GTest::gtest_main OpenGL::GLX)
target_compile_definitions(test_shell_end_to_end PRIVATE OSTRAVEL_EXECUTABLE="$<TARGET_FILE:ostravel>")
add_dependencies(test_shell_end_to_end ostravel)
gtest_discover_tests(test_shell_end_to_end DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" RESOURCE_LOCK x_keyboard_focus TIMEOUT 180)
