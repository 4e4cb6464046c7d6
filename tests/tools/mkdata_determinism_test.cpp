// A second run of the generator, in this process, gives the very bytes the build wrote.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data_pack.h"

TEST(GeneratorDeterminism, RegeneratingThePackReproducesTheBuiltFileByteForByte) {
    // Read from the working folder, so the test has to run in the build folder.
    std::ifstream file("datafile.dat", std::ios::binary);
    std::vector<uint8_t> built((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(built.empty()) << "datafile.dat is missing from the build folder";
    std::string error;
    std::vector<uint8_t> again = mkdata::makeDataPack(error);
    ASSERT_FALSE(again.empty()) << error;
    ASSERT_EQ(again.size(), built.size());
    size_t firstDifference = 0;
    // Sizes are already equal, so this scan stays in range; the index it stops at is reported, and
    // equals the size only when every byte matches.
    while (firstDifference < built.size() && built[firstDifference] == again[firstDifference])
        ++firstDifference;
    EXPECT_EQ(firstDifference, built.size()) << "first differing byte";
}
