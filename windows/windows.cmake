# The Windows build, cross-compiled with MinGW-w64 (scripts/build_windows.sh): the program's shared
# code with the Win32 platform layer (src/platform/windows) in place of SDL2 and GTK, the setup
# dialog and logo as resources, and libmpg123, libjpeg-turbo, libepoxy and GoogleTest built for
# Windows by scripts/windows_libs.sh. Everything is linked statically: ostravel.exe needs no DLL
# beside it.
enable_language(RC)
# CTest runs the test programs under Wine.
find_program(OSTRAVEL_WINE wine)
if(OSTRAVEL_WINE AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${OSTRAVEL_WINE})
endif()
set(OSTRAVEL_WINDOWS_DEPS ${CMAKE_BINARY_DIR}/deps CACHE PATH "Libraries built for Windows")
# Searched like the cross compiler's own folder: GoogleTest's package and LAME for the tests.
list(APPEND CMAKE_FIND_ROOT_PATH ${OSTRAVEL_WINDOWS_DEPS})
add_link_options(-static)

foreach(library mpg123 jpeg epoxy)
  add_library(windows_${library} STATIC IMPORTED)
  set_target_properties(windows_${library} PROPERTIES IMPORTED_LOCATION ${OSTRAVEL_WINDOWS_DEPS}/lib/lib${library}.a
    INTERFACE_INCLUDE_DIRECTORIES ${OSTRAVEL_WINDOWS_DEPS}/include)
endforeach()

# The program's code as on the desktop, with the Win32 layer in place of the SDL2 and GTK one;
# what the platforms share (errors, the sound stream core and MP3 decoding, the frame loop) stays.
file(GLOB_RECURSE WINDOWS_CORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(FILTER WINDOWS_CORE_SOURCES EXCLUDE REGEX "/src/shell/main\\.cpp$")
list(FILTER WINDOWS_CORE_SOURCES EXCLUDE REGEX "/src/platform/")
file(GLOB WINDOWS_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/windows/*.cpp)
add_library(ostravel_core STATIC ${WINDOWS_CORE_SOURCES} ${WINDOWS_PLATFORM_SOURCES}
  ${CMAKE_SOURCE_DIR}/src/platform/errors.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/frames.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/music_stream.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/mp3_decoder.cpp)
target_include_directories(ostravel_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
# Windows 10's API level; the static libraries' symbols as they are declared there.
target_compile_definitions(ostravel_core PUBLIC _WIN32_WINNT=0x0A00 WINVER=0x0A00)
# libmpg123 resolves file paths with the shell's path functions, which the show never calls.
target_link_libraries(ostravel_core PUBLIC windows_mpg123 windows_jpeg windows_epoxy
  opengl32 gdi32 user32 winmm shlwapi)

# The logo as the bitmap the resource script names, written by the same strokes on this machine.
find_program(OSTRAVEL_HOST_CXX NAMES g++ c++ REQUIRED)
set(OSTRAVEL_LOGO_WRITER ${CMAKE_BINARY_DIR}/logo_bitmap${CMAKE_HOST_EXECUTABLE_SUFFIX})
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/resources/logo.bmp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
  COMMAND ${OSTRAVEL_HOST_CXX} -std=c++20 -O1 -I${CMAKE_SOURCE_DIR}/src
    ${CMAKE_SOURCE_DIR}/windows/logo_bitmap.cpp ${CMAKE_SOURCE_DIR}/src/resources/logo.cpp -o ${OSTRAVEL_LOGO_WRITER}
  COMMAND ${OSTRAVEL_LOGO_WRITER} ${CMAKE_BINARY_DIR}/resources/logo.bmp
  DEPENDS ${CMAKE_SOURCE_DIR}/windows/logo_bitmap.cpp ${CMAKE_SOURCE_DIR}/src/resources/logo.cpp
    ${CMAKE_SOURCE_DIR}/src/resources/logo.h
  COMMENT "Writing the logo bitmap")
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/resources/ostravel.rc PROPERTIES
  OBJECT_DEPENDS "${CMAKE_BINARY_DIR}/resources/logo.bmp;${CMAKE_SOURCE_DIR}/src/resources/setup_dialog_ids.h")
# The resources go into an object library, so that tests link the same dialog and logo.
add_library(ostravel_resources OBJECT ${CMAKE_SOURCE_DIR}/src/resources/ostravel.rc
  ${CMAKE_BINARY_DIR}/resources/logo.bmp)
target_include_directories(ostravel_resources PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/resources)

# A window program: no console opens with it; one it is started from still gets its messages.
add_executable(ostravel WIN32 ${CMAKE_SOURCE_DIR}/src/shell/main.cpp $<TARGET_OBJECTS:ostravel_resources>
  ${CMAKE_SOURCE_DIR}/windows/manifest.rc)
set_source_files_properties(${CMAKE_SOURCE_DIR}/windows/manifest.rc PROPERTIES
  OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/windows/ostravel.manifest)
target_link_libraries(ostravel PRIVATE ostravel_core)

include(CTest)
if(BUILD_TESTING)
  include(${CMAKE_SOURCE_DIR}/windows/tests.cmake)
endif()
