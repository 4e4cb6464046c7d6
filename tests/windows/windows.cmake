# The Win32 layer's own tests, in the Windows build only: the setup dialog as its template lays
# it out, and the two windows with the WGL context and the window procedure's events. (The sound
# output is held to the same tests as on Linux: tests/platform and tests/sound.)
ostravel_add_test(test_windows_setup_dialog ${CMAKE_CURRENT_LIST_DIR}/setup_dialog_test.cpp)
ostravel_add_test(test_windows_window ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp)
# The program itself under Wine, answered as a viewer would with xdotool.
add_test(NAME windows_end_to_end COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/end_to_end.sh $<TARGET_FILE:ostravel>
  ${CMAKE_BINARY_DIR}/datafile.dat)
set_tests_properties(windows_end_to_end PROPERTIES TIMEOUT 600)
