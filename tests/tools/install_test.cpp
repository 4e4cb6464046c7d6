// The installed show: its layout under a prefix, the installed renderer finding the pack from any
// working folder, and the Debian package's dependencies.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Returns the command's exit code as the shell reports it, or -1 when it did not exit normally
// (ended by a signal, for example), so a crash never reads as success.
int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Collects everything the command writes to standard output, in chunks of up to 4096 bytes until
// the pipe is drained; the exit status is ignored, and the text is empty when the pipe cannot be
// opened.
std::string output(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return text;
    std::array<char, 4096> buffer{};
    size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        text.append(buffer.data(), got);
    pclose(pipe);
    return text;
}

fs::path freshFolder(const char* stem) {
    // The process id keeps folders of tests running side by side apart, and the removal clears
    // what an earlier run with the same id left behind.
    fs::path folder = fs::temp_directory_path() / (std::string(stem) + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

TEST(Install, PutsTheShowUnderThePrefixAndTheRendererFindsItsPackFromAnyFolder) {
    const fs::path root = freshFolder("ostravel_install_");
    // DESTDIR stages the install: with prefix /usr every file lands under root/usr, so nothing
    // outside the temporary folder is written.
    ASSERT_EQ(run("DESTDIR=" + root.string() +
                  " " OSTRAVEL_CMAKE " --install " OSTRAVEL_BUILD_DIR " --prefix /usr >/dev/null"),
              0);
    const fs::path usr = root / "usr";
    for (const char* file :
         {"bin/ostravel", "bin/ostravel-render", "share/ostravel/datafile.dat",
          "share/applications/ostravel.desktop", "share/icons/hicolor/256x256/apps/ostravel.png"})
        EXPECT_TRUE(fs::is_regular_file(usr / file)) << file;
    // The same size as the pack in the build folder shows the installed copy is whole.
    EXPECT_EQ(fs::file_size(usr / "share/ostravel/datafile.dat"),
              fs::file_size(OSTRAVEL_BUILD_DIR "/datafile.dat"));

    // A working folder with no pack in it: the installed pack is the one read.
    const fs::path home = freshFolder("ostravel_home_");
    const std::string command = "cd " + home.string() + " && " + (usr / "bin/ostravel-render").string() +
                                " --time 5 --size 160x90 --out x.png 2>stderr.txt";
    EXPECT_EQ(run(command), 0) << output("cat " + (home / "stderr.txt").string());
    ASSERT_TRUE(fs::is_regular_file(home / "x.png"));
    EXPECT_GT(fs::file_size(home / "x.png"), 100u);
    // The renderer read the pack from the install and neither copied nor created one where it ran.
    EXPECT_FALSE(fs::exists(home / "datafile.dat"));
    fs::remove_all(root);
    fs::remove_all(home);
}

TEST(Install, DebianPackageDependsOnRuntimeLibrariesOnly) {
    const fs::path folder = freshFolder("ostravel_deb_");
    // The packager's own output goes to cpack.txt and is shown only when it fails.
    ASSERT_EQ(run("cd " + folder.string() +
                  " && " OSTRAVEL_CPACK " --config " OSTRAVEL_BUILD_DIR "/CPackConfig.cmake -G DEB -B " +
                  folder.string() + " >cpack.txt 2>&1"),
              0)
        << output("cat " + (folder / "cpack.txt").string());
    fs::path deb;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".deb") deb = entry.path();
    ASSERT_FALSE(deb.empty());
    const std::string depends = output("dpkg-deb -f " + deb.string() + " Depends");
    for (const char* package :
         {"libsdl2-2.0-0", "libgtk-3-0", "libmpg123-0", "libjpeg62-turbo", "libepoxy0", "libgl1-mesa-dri"})
        EXPECT_NE(depends.find(package), std::string::npos) << package << " in: " << depends;
    // GL entry points come through libepoxy; nothing of GLU is left to depend on.
    EXPECT_EQ(depends.find("libglu"), std::string::npos) << depends;
    // A development package in Depends would pull headers onto players' machines.
    EXPECT_EQ(depends.find("-dev"), std::string::npos) << depends;
    const std::string contents = output("dpkg-deb -c " + deb.string());
    for (const char* file :
         {"./usr/bin/ostravel", "./usr/bin/ostravel-render", "./usr/share/ostravel/datafile.dat",
          "./usr/share/applications/ostravel.desktop"})
        EXPECT_NE(contents.find(file), std::string::npos) << file;
    fs::remove_all(folder);
}

} // namespace
