# The project's tests for the Windows build, run under Wine through CTest (scripts/test_windows.sh
# prepares Wine and the display): every test folder's fragments except those that belong to
# another platform or need a program or library this build does not make, with the test support
# on the Win32 layer (a WGL context) instead of SDL.
find_package(GTest REQUIRED CONFIG)

add_library(ostravel_test_support STATIC ${CMAKE_SOURCE_DIR}/tests/windows/gl_test_context.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/show_resources.cpp ${CMAKE_SOURCE_DIR}/tests/support/gl_capture.cpp)
target_include_directories(ostravel_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests/support)
target_link_libraries(ostravel_test_support PUBLIC ostravel_core GTest::gtest)
# The tests' few POSIX calls (setenv, mkdtemp) in the C runtime's terms, and its M_PI. The test
# programs take the calls with the precompiled header below, which must come first.
set(OSTRAVEL_POSIX_CALLS ${CMAKE_SOURCE_DIR}/tests/windows/posix_calls.h)
target_compile_options(ostravel_test_support PRIVATE -include ${OSTRAVEL_POSIX_CALLS})
target_compile_definitions(ostravel_test_support PUBLIC _USE_MATH_DEFINES)

# The message box that records, compiled once and linked into every test ahead of the library.
add_library(ostravel_message_box_recorder OBJECT ${CMAKE_SOURCE_DIR}/tests/support/message_box_recorder.cpp)
target_link_libraries(ostravel_message_box_recorder PUBLIC ostravel_test_support)
target_compile_options(ostravel_message_box_recorder PRIVATE -include ${OSTRAVEL_POSIX_CALLS})

# GoogleTest's header, the larger part of compiling a test source, parsed once for all test
# programs (with the POSIX calls): each of them takes this precompiled copy, made with the flags
# theirs have. ccache keeps compilations that use it when told that it may.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/test_header.cpp CONTENT "")
add_library(ostravel_test_header OBJECT ${CMAKE_BINARY_DIR}/test_header.cpp)
target_link_libraries(ostravel_test_header PRIVATE ostravel_test_support)
target_precompile_headers(ostravel_test_header PRIVATE ${OSTRAVEL_POSIX_CALLS} <gtest/gtest.h>)
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(OSTRAVEL_TEST_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
    ${CMAKE_CXX_COMPILER_LAUNCHER})
  set_target_properties(ostravel_test_header PROPERTIES CXX_COMPILER_LAUNCHER "${OSTRAVEL_TEST_LAUNCHER}")
endif()

# One CTest test per executable: each Wine process costs a fraction of a second, each test case
# would cost one. Tests run where the show runs: the build folder, which holds datafile.dat.
function(ostravel_add_test name)
  add_executable(${name} ${ARGN} $<TARGET_OBJECTS:ostravel_resources>)
  target_link_libraries(${name} PRIVATE ostravel_message_box_recorder ostravel_test_support GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM ostravel_test_header)
  if(OSTRAVEL_TEST_LAUNCHER)
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "${OSTRAVEL_TEST_LAUNCHER}")
  endif()
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()
# Suites that run in one process are one CTest test here as everywhere else.
function(ostravel_add_suite_test name)
  ostravel_add_test(${name} ${ARGN})
endfunction()
# Benchmarks are run by hand on the machine they measure.
function(ostravel_add_benchmark)
endfunction()

# Left out: the SDL and X window tests (tests/windows has the Win32 ones) with the end of the
# music in the frame loop on SDL, glibc's allocator settings, the pack's POSIX file-mode checks, the program
# on the X display, and the tools (the renderer, the pack's generator), which run on the build
# machine (the show's figures among them: they draw through the offline renderer).
set(OSTRAVEL_WINDOWS_SKIPPED_FRAGMENTS
  platform/video platform/process_memory shell/window shell/end_to_end sound/music_frame_loop assets/pack
  scenes/show_figures)
foreach(dir support platform shell sound assets render text geometry metaballs particles scenes windows)
  file(GLOB fragments CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cmake)
  foreach(fragment ${fragments})
    get_filename_component(stem ${fragment} NAME_WE)
    if(NOT "${dir}/${stem}" IN_LIST OSTRAVEL_WINDOWS_SKIPPED_FRAGMENTS)
      include(${fragment})
    endif()
  endforeach()
endforeach()
# The test folders' own libraries take the POSIX calls as the support library does.
foreach(library ostravel_test_mp3 ostravel_test_music_fixture)
  target_compile_options(${library} PRIVATE -include ${OSTRAVEL_POSIX_CALLS})
endforeach()
# Left out of the sound cases: the one that names SDL's audio driver to make the output fail, and
# those that hold the heard position to within one of SDL's 1024-frame device buffers of what the
# device took: waveOut plays from a queue of four 2048-frame buffers, so what it has taken runs up
# to 8192 frames ahead of what is heard, by design.
set_tests_properties(test_sound_music PROPERTIES ENVIRONMENT
  "GTEST_FILTER=-MusicTest.OutputThatWillNotOpenIsFatalWithItsText:MusicTest.LiveClockAdvancesWithWhatTheDeviceTook:MusicTest.LoopingMusicStartsOverWithoutAQuit")
set_tests_properties(test_platform_music_stream PROPERTIES ENVIRONMENT
  "GTEST_FILTER=-MusicStreamTest.PositionFollowsWhatTheDeviceTookEvenlyAndForward")
# Its stall case opens a stream against a time limit: it runs alone, so that a GL test beside it
# does not take the time from it.
set_tests_properties(test_platform_music_stream PROPERTIES RUN_SERIAL ON)
# The program texts are checked by the build machine's glslangValidator, on Linux.
set_tests_properties(test_render_program_variants PROPERTIES ENVIRONMENT "GTEST_FILTER=-ProgramTexts.*")
