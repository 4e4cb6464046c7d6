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
