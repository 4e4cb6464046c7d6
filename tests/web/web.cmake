# The browser version's checks, run against build-web/ (bash scripts/build_web.sh makes it; the
# README's test command builds it before the suite runs).
option(OSTRAVEL_WEB_TESTS "Run the browser version's tests (needs build-web/)" ON)
set(OSTRAVEL_WEB_BUILD_DIR ${CMAKE_SOURCE_DIR}/build-web CACHE PATH "The browser build to test")
if(NOT OSTRAVEL_WEB_TESTS)
  return()
endif()

# The decoding check's native half: the same source as the WebAssembly one, on Debian's libraries.
add_executable(web_decode_check_native ${CMAKE_CURRENT_LIST_DIR}/decode_check.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/mp3_decoder.cpp ${CMAKE_SOURCE_DIR}/src/platform/errors.cpp
  ${CMAKE_SOURCE_DIR}/src/assets/pack.cpp ${CMAKE_SOURCE_DIR}/src/assets/pack_directory.cpp)
target_include_directories(web_decode_check_native PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(web_decode_check_native PRIVATE PkgConfig::MPG123 JPEG::JPEG)
add_test(NAME web_decoders_match_native
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/compare_decoders.sh $<TARGET_FILE:web_decode_check_native>
    ${OSTRAVEL_WEB_BUILD_DIR}/decode_check.js
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(web_decoders_match_native PROPERTIES LABELS web TIMEOUT 120)

# The page in headless chromium (page_test.mjs), one test of it per CTest test. Each must report
# exactly one pass, so that a renamed test cannot pass by matching nothing. They take turns: each
# drives a browser that keeps both cores busy.
find_program(NODE_PROGRAM node REQUIRED)
set(WEB_PAGE_TESTS
  "progress=the page shows its download"
  "form=the page opens the setup form"
  "form_shape=the form preselects the shape"
  "run_starts_audio_and_clock=Run loads the pack"
  "still=a still from the address"
  "clock_ends=the ends of the clock"
  "stills_match_desktop=stills in the planet"
  "keys=the keys"
  "music_end=the music's end"
  "exit=Exit leaves"
  "pack_not_given=a missing, refused or cut pack"
  "damaged_pack=a damaged pack"
  "continuable_failure=the address's FUCK_TRESK")
foreach(entry ${WEB_PAGE_TESTS})
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 pattern)
  add_test(NAME web_page_${name}
    COMMAND ${NODE_PROGRAM} --test "--test-name-pattern=${pattern}" ${CMAKE_CURRENT_LIST_DIR}/page_test.mjs)
  set_tests_properties(web_page_${name} PROPERTIES LABELS web TIMEOUT 300 RESOURCE_LOCK web_browser
    PASS_REGULAR_EXPRESSION "# pass 1\n"
    ENVIRONMENT "OSTRAVEL_WEB_DIR=${OSTRAVEL_WEB_BUILD_DIR};OSTRAVEL_NATIVE=$<TARGET_FILE:ostravel>;OSTRAVEL_RENDER=$<TARGET_FILE:ostravel-render>")
endforeach()
