# The browser build, configured with emcmake (scripts/build_web.sh): the program's shared code with
# the web platform layer (src/platform/web) in place of SDL2 and GTK, libmpg123 and libjpeg-turbo
# built for WebAssembly by scripts/web_libs.sh, and the page.
set(OSTRAVEL_WEB_DEPS ${CMAKE_BINARY_DIR}/deps CACHE PATH "libmpg123 and libjpeg-turbo for WebAssembly")
add_compile_options(-Wall -Wextra)

add_library(web_mpg123 STATIC IMPORTED)
set_target_properties(web_mpg123 PROPERTIES IMPORTED_LOCATION ${OSTRAVEL_WEB_DEPS}/lib/libmpg123.a
  INTERFACE_INCLUDE_DIRECTORIES ${OSTRAVEL_WEB_DEPS}/include)
add_library(web_jpeg STATIC IMPORTED)
set_target_properties(web_jpeg PROPERTIES IMPORTED_LOCATION ${OSTRAVEL_WEB_DEPS}/lib/libjpeg.a
  INTERFACE_INCLUDE_DIRECTORIES ${OSTRAVEL_WEB_DEPS}/include)

# The program's code as on the desktop, with the web platform layer (src/platform/web) in place of
# the SDL2 and GTK one; what the two share (errors, the sound stream core and its MP3 decoding)
# stays.
file(GLOB_RECURSE WEB_CORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(FILTER WEB_CORE_SOURCES EXCLUDE REGEX "/src/shell/main\\.cpp$")
list(FILTER WEB_CORE_SOURCES EXCLUDE REGEX "/src/platform/[^/]+\\.cpp$")
list(FILTER WEB_CORE_SOURCES EXCLUDE REGEX "/src/platform/windows/")
file(GLOB WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)
add_library(ostravel_web_core STATIC ${WEB_CORE_SOURCES} ${WEB_PLATFORM_SOURCES}
  ${CMAKE_SOURCE_DIR}/src/platform/errors.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/music_stream.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/mp3_decoder.cpp)
target_include_directories(ostravel_web_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(ostravel_web_core PUBLIC web_mpg123 web_jpeg)
target_link_options(ostravel_web_core INTERFACE
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/src/platform/web/platform_web.js")

# A page program: the start-up waits (the form, the loading steps, the pause before the music)
# yield to the browser through Asyncify, so the start-up reads as on the desktop; the frames are
# animation-frame callbacks and are not suspended. Only direct calls lead to a wait, which keeps
# the instrumented code to the start-up path and the few calls from a frame down to the frozen
# clock's wait (a frame never takes it: it holds back the next frame instead). The static buffers
# that spare the frames the heap take about 88 MB before the heap starts.
function(ostravel_web_page_program target)
  set_target_properties(${target} PROPERTIES SUFFIX .js)
  target_link_options(${target} PRIVATE -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT=1 -sASYNCIFY_STACK_SIZE=65536
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFORCE_FILESYSTEM=1
    -sENVIRONMENT=web "-sEXPORTED_FUNCTIONS=_main,_webMusicEnded"
    "-sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency")
endfunction()

# The show, as the page runs it.
add_executable(ostravel ${CMAKE_SOURCE_DIR}/src/shell/main.cpp ${CMAKE_SOURCE_DIR}/web/page_hooks.cpp)
target_link_libraries(ostravel PRIVATE ostravel_web_core)
ostravel_web_page_program(ostravel)
target_link_options(ostravel PRIVATE
  "-sEXPORTED_FUNCTIONS=_main,_webMusicEnded,_showFrameTime,_showMusicMs,_showLoadingSteps")

# The program the page runs.
set(OSTRAVEL_WEB_PROGRAM ostravel)
configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/web/page.js ${CMAKE_BINARY_DIR}/page.js COPYONLY)

# The decoding check's WebAssembly half, run by node on the build's pack (tests/web).
add_executable(decode_check ${CMAKE_SOURCE_DIR}/tests/web/decode_check.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/mp3_decoder.cpp ${CMAKE_SOURCE_DIR}/src/platform/errors.cpp
  ${CMAKE_SOURCE_DIR}/src/assets/pack.cpp ${CMAKE_SOURCE_DIR}/src/assets/pack_directory.cpp)
target_include_directories(decode_check PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(decode_check PRIVATE web_mpg123 web_jpeg)
set_target_properties(decode_check PROPERTIES SUFFIX .js)
# Node 20 has a fetch of its own that this emscripten mistakes for a browser's: compile at once.
target_link_options(decode_check PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
  -sWASM_ASYNC_COMPILATION=0)
