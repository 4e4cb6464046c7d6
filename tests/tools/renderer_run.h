// Running the offline renderer from tests: file names of each test's own, the run's exit status,
// and files read back whole.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

// Each test file defines the prefix of its own file names.
extern const char* const kRendererTestPrefix;

// Tests run side by side, each in a process of its own: names carry the test's name (a
// parameterised name's '/' made '_').
inline std::string ownName(const std::string& name) {
    std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : test)
        if (c == '/') c = '_';
    return kRendererTestPrefix + test + "_" + name;
}

// Runs the renderer with arguments after an optional environment prefix, its standard error going
// to ownName("stderr.txt"); its exit status.
inline int runRenderer(const std::string& arguments, const std::string& environment = "") {
    const std::string command = environment + " " + std::string(OSTRAVEL_RENDER_PATH) + " " + arguments +
                                " 2>" + ownName("stderr.txt");
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
