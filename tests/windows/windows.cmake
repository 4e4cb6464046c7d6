# The Win32 layer's own tests, in the Windows build only: the setup dialog as its template lays
# it out, and the two windows with the WGL context and the window procedure's events. (The sound
# output is held to the same tests as on Linux: tests/platform and tests/sound.)
ostravel_add_test(test_windows_setup_dialog ${CMAKE_CURRENT_LIST_DIR}/setup_dialog_test.cpp)
ostravel_add_test(test_windows_window ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp)
# It reads the program's manifest.
add_dependencies(test_windows_window ostravel)
# The program itself under Wine, answered as a viewer would with xdotool.
add_test(NAME windows_end_to_end COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/end_to_end.sh $<TARGET_FILE:ostravel>
  ${CMAKE_BINARY_DIR}/datafile.dat)
# It looks for the show's windows by their caption and takes pictures of the whole screen, where
# the GL tests' windows of the same caption would stand: it runs alone.
set_tests_properties(windows_end_to_end PROPERTIES TIMEOUT 600 RUN_SERIAL ON)
# Ctrl-C, Ctrl-Break and the console's close sent to the program while its music plays. The test
# reads Wine's trace of winmm, which goes to its standard error: the music playing, the device
# closed.
add_executable(test_windows_console_stop ${CMAKE_CURRENT_LIST_DIR}/console_stop_test.cpp)
target_include_directories(test_windows_console_stop PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(test_windows_console_stop PRIVATE GTest::gtest_main)
add_dependencies(test_windows_console_stop ostravel)
set(OSTRAVEL_CONSOLE_STOP_TRACE ${CMAKE_BINARY_DIR}/console_stop_trace.txt)
add_test(NAME windows_console_stop
  COMMAND bash -c "exec \"$0\" \"$1\" 2>\"$2\"" ${CMAKE_CROSSCOMPILING_EMULATOR}
    $<TARGET_FILE:test_windows_console_stop> ${OSTRAVEL_CONSOLE_STOP_TRACE}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(windows_console_stop PROPERTIES TIMEOUT 900
  ENVIRONMENT "WINEDEBUG=-all,trace+winmm;OSTRAVEL_WINE_TRACE=${OSTRAVEL_CONSOLE_STOP_TRACE}")
# The dialog tests one at a time: each finds its dialog by its caption. The window test alone: its
# full-screen case reads the cursor, which shows over the GL tests' windows.
set_tests_properties(test_windows_setup_dialog windows_console_stop PROPERTIES RESOURCE_LOCK wine_desktop)
set_tests_properties(test_windows_window PROPERTIES RUN_SERIAL ON)
