// The renderer against hostile media and interruptions: each damaged pack stops it with its
// message and status 1, a failed write leaves what was at the path, and a stop signal leaves only
// whole frames.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "assets/pack_directory.h"
#include "png_file.h"
#include "renderer_run.h"
#include "test_jpeg.h"

const char* const kRendererTestPrefix = "render_hostile_test_";

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const PackEntry& entryNamed(const std::string& name) {
    for (const PackEntry& entry : packDirectory)
        if (name == entry.name) return entry;
    throw std::runtime_error("no entry " + name);
}

// A folder of the test's own beside the build's pack.
fs::path freshFolder(const std::string& name) {
    const fs::path folder = fs::absolute("render_hostile_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Runs the renderer in folder; its exit status, standard error in folder/stderr.txt.
int renderIn(const fs::path& folder, const std::string& arguments) {
    const std::string command =
        "cd '" + folder.string() + "' && " OSTRAVEL_RENDER_PATH " " + arguments + " 2>stderr.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A small progressive picture whose header claims 65000 x 65000 pixels.
std::string oversizedJpeg(const fs::path& folder) {
    const std::string path = (folder / "small.jpg").string();
    writeJpeg(path, 16, 16, flatColour(90, 90, 90), false, true);
    std::string bytes = readFile(path);
    const size_t sof = bytes.find("\xFF\xC2");
    if (sof == std::string::npos) return bytes;
    for (size_t at : {sof + 5, sof + 7}) {
        bytes[at] = static_cast<char>(65000 >> 8);
        bytes[at + 1] = static_cast<char>(65000 & 0xFF);
    }
    return bytes;
}

TEST(RendererHostileMedia, EachDamagedPackStopsWithItsMessage) {
    const std::string pack = readFile("datafile.dat");
    ASSERT_EQ(pack.size(), static_cast<size_t>(kPackFileSize));
    const PackEntry& flare = entryNamed("data/flare.jpg");
    const PackEntry& music = entryNamed("data/morlanthe.mp3");
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* message;
    } cases[] = {
        {"no pack", [](const fs::path&) {}, "error opening datafile.dat"},
        {"a folder for a pack", [](const fs::path& f) { fs::create_directory(f / "datafile.dat"); },
         "datafile.dat is not a regular file"},
        {"a short pack",
         [&](const fs::path& f) { writeFile(f / "datafile.dat", pack.substr(0, pack.size() / 2)); },
         "datafile.dat is 3253422 bytes long, not 6506845"},
        {"a picture of zeros",
         [&](const fs::path& f) {
             std::string bytes = pack;
             std::fill(bytes.begin() + flare.offset, bytes.begin() + flare.offset + flare.size, '\0');
             writeFile(f / "datafile.dat", bytes);
         },
         "error decoding data/flare.jpg: "},
        {"a picture claiming 65000 x 65000",
         [&](const fs::path& f) {
             std::string bytes = pack;
             const std::string hostile = oversizedJpeg(f);
             std::fill(bytes.begin() + flare.offset, bytes.begin() + flare.offset + flare.size, '\0');
             std::copy(hostile.begin(), hostile.end(), bytes.begin() + flare.offset);
             writeFile(f / "datafile.dat", bytes);
         },
         "error decoding data/flare.jpg: unsupported image: 65000 x 65000"},
        {"a soundtrack of zeros",
         [&](const fs::path& f) {
             std::string bytes = pack;
             std::fill(bytes.begin() + music.offset, bytes.begin() + music.offset + music.size, '\0');
             writeFile(f / "datafile.dat", bytes);
         },
         "error opening data/morlanthe.mp3: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = freshFolder("media");
        c.make(folder);
        EXPECT_EQ(renderIn(folder, "--time 5 --size 160x90 --out x.png"), 1);
        const std::string error = readFile(folder / "stderr.txt");
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(folder / "x.png"));
    }
}

// libpng removes the file it failed to write: the renderer must never let it remove something
// that was there before (here a folder in the way).
TEST(RendererOutput, FailedWriteLeavesWhatWasAtThePath) {
    const fs::path folder = freshFolder("write");
    fs::copy_file("datafile.dat", folder / "datafile.dat");
    fs::create_directory(folder / "x.png");
    EXPECT_EQ(renderIn(folder, "--time 5 --size 160x90 --out x.png"), 1);
    EXPECT_TRUE(fs::is_directory(folder / "x.png"));
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
}

bool wholePng(const fs::path& path) {
    return readPngRgb(path.string()).width > 0;
}

// SIGTERM in the middle of a range: the frame in progress is finished or not written, never cut.
TEST(RendererSignals, TerminatedRangeLeavesWholeFramesOnlyAndStatus143) {
    const fs::path folder = freshFolder("signal");
    fs::copy_file("datafile.dat", folder / "datafile.dat");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(99);
        freopen("stderr.txt", "w", stderr);
        execl(OSTRAVEL_RENDER_PATH, OSTRAVEL_RENDER_PATH, "--from", "14", "--to", "18", "--fps", "30",
              "--size", "160x90", "--quiet", "--out", "frames", static_cast<char*>(nullptr));
        _exit(98);
    }
    // Wait for a few frames, then stop it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(folder / "frames/000002.png") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(folder / "frames/000002.png"));
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 143);
    int frames = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder / "frames")) {
        EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
        EXPECT_TRUE(wholePng(entry.path())) << entry.path();
        frames++;
    }
    // 4 patterns at 30 frames a second is 811 frames: the run stopped early.
    EXPECT_GE(frames, 3);
    EXPECT_LT(frames, 811);
}

} // namespace
