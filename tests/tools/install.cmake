# Installs the build into a temporary folder and packs it as a .deb, as a viewer would get it.
ostravel_add_test(test_tools_install ${CMAKE_CURRENT_LIST_DIR}/install_test.cpp)
target_compile_definitions(test_tools_install PRIVATE OSTRAVEL_BUILD_DIR="${CMAKE_BINARY_DIR}"
                                                      OSTRAVEL_CMAKE="${CMAKE_COMMAND}"
                                                      OSTRAVEL_CPACK="${CMAKE_CPACK_COMMAND}")
add_dependencies(test_tools_install ostravel ostravel-render ostravel_icon ostravel_datafile)
