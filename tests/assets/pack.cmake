ostravel_add_test(test_assets_pack ${CMAKE_CURRENT_LIST_DIR}/pack_test.cpp)
