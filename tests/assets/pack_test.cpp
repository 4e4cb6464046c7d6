// The data pack: directory lookups, loose files, letter case and the failures a viewer can meet.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "assets/pack.h"
#include "assets/pack_directory.h"
#include "message_box_recorder.h"

namespace {

namespace fs = std::filesystem;

// The byte at a pack offset: differs between neighbouring entries, so a wrong offset shows.
uint8_t packByte(int64_t offset) {
    // Mixing in offset / 251 before reducing mod 253 keeps the pattern from repeating every 253
    // bytes: offset 0 gives 0, offset 1 gives 131, and offset 253 gives 1 rather than 0 again.
    return static_cast<uint8_t>((offset * 131 + offset / 251) % 253);
}

void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    // A bare name such as empty.bin has an empty parent path, so "." is created instead of handing
    // create_directories an empty path.
    fs::create_directories(path.parent_path().empty() ? fs::path(".") : path.parent_path());
    // Binary mode writes the bytes unchanged, and the stream closes at the end of the scope, so
    // the file is complete before any pack call reads it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writePack(int64_t length) {
    // The length can be less than kPackFileSize; the short-pack test uses that to cut the last
    // entry off.
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    for (int64_t i = 0; i < length; ++i)
        bytes[static_cast<size_t>(i)] = packByte(i);
    writeFile("datafile.dat", bytes);
}

// Exact string match over the whole directory; throwing makes a missing name fail the test at
// once.
const PackEntry& entryNamed(const std::string& name) {
    for (const PackEntry& entry : packDirectory) {
        if (name == entry.name) return entry;
    }
    throw std::runtime_error("no entry " + name);
}

// Each test runs in an empty folder of its own, which the pack functions see as the working
// directory.
class PackTest : public testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        // mkdtemp overwrites the six X's in place, so on success the array holds the name of the
        // folder it created.
        char pattern[] = "/tmp/pack_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // This changes the working directory for the whole process, so relative names such as
        // data/flare.jpg resolve inside the test's own folder.
        fs::current_path(folder_);
    }
    void TearDown() override {
        // Leaving the folder first means remove_all never deletes the directory the process is
        // standing in.
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }

    // Held for every fixture test, whose failures are expected as recorded messages and null
    // results; the death test, built without this fixture, expects the process to exit instead.
    ContinuableErrors continuable_;
    fs::path previous_;
    fs::path folder_;
};

TEST(PackDirectory, EntriesAreUniqueAndFollowEachOtherToTheEndOfThePack) {
    std::set<std::string> names;
    int64_t next = 0;
    for (const PackEntry& entry : packDirectory) {
        EXPECT_EQ(entry.offset, next) << entry.name;
        EXPECT_GT(entry.size, 0) << entry.name;
        EXPECT_TRUE(names.insert(entry.name).second) << "duplicate " << entry.name;
        // The offset is widened before the add, so the running end is an int64_t sum whatever the
        // field types are.
        next = int64_t{entry.offset} + entry.size;
    }
    // The last entry must end exactly at the pack size, with no gap and no tail.
    EXPECT_EQ(next, kPackFileSize);
    EXPECT_STREQ(packDirectory[0].name, "data/atmopart3_a.jpg");
    EXPECT_STREQ(packDirectory[kPackEntryCount - 1].name, "data/morlanthe.mp3");
}

TEST_F(PackTest, LoadReturnsExactlyTheEntrysBytes) {
    writePack(kPackFileSize);
    for (const char* name :
         {"data/atmopart3_a.jpg", "data/flare.jpg", "data/tree_c.jpg", "data/morlanthe.mp3"}) {
        const PackEntry& entry = entryNamed(name);
        std::unique_ptr<uint8_t[]> buffer = packLoad(name);
        ASSERT_NE(buffer, nullptr) << name;
        int mismatches = 0;
        // Counting mismatches gives one failure per entry instead of one per byte of a
        // multi-megabyte entry read at a wrong offset.
        for (int32_t i = 0; i < entry.size; ++i)
            mismatches += buffer[i] != packByte(entry.offset + i);
        EXPECT_EQ(mismatches, 0) << name;
    }
    EXPECT_TRUE(recordedMessages().empty());
}

TEST_F(PackTest, SizeOfADirectoryEntryComesFromTheTableWithoutAPack) {
    // No datafile.dat here: the answer must not need the disk.
    EXPECT_EQ(packSize("data/morlanthe.mp3"), 4394969);
    EXPECT_EQ(packSize("data/atomramp.jpg"), 542);
    EXPECT_TRUE(recordedMessages().empty());
}

TEST_F(PackTest, OpenGivesIndependentReadOnlyStreamsAtTheEntries) {
    writePack(kPackFileSize);
    const PackEntry& flare = entryNamed("data/flare.jpg");
    const PackEntry& leiska = entryNamed("data/leiska.jpg");
    FILE* a = packOpen("data/flare.jpg");
    FILE* b = packOpen("data/leiska.jpg");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Separate descriptors show that each open gets its own handle, which the interleaved reads
    // below depend on.
    EXPECT_NE(fileno(a), fileno(b));
    EXPECT_EQ(fcntl(fileno(a), F_GETFL) & O_ACCMODE, O_RDONLY);
    // Interleaved reads: each stream keeps its own position.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::fgetc(a), packByte(flare.offset + i));
        EXPECT_EQ(std::fgetc(b), packByte(leiska.offset + i));
    }
    std::fclose(a);
    std::fclose(b);
}

TEST_F(PackTest, NamesOutsideTheDirectoryAreLooseFiles) {
    writePack(kPackFileSize);
    const std::vector<uint8_t> loose = {'l', 'o', 'o', 's', 'e', 0, 255};
    writeFile("data/extra.bin", loose);
    // A zero-length loose file has size 0, yet packLoad still returns a buffer for it, not null.
    writeFile("empty.bin", {});

    EXPECT_EQ(packSize("data/extra.bin"), 7);
    std::unique_ptr<uint8_t[]> buffer = packLoad("data/extra.bin");
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(buffer.get(), buffer.get() + 7), loose);

    FILE* file = packOpen("data/extra.bin");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fgetc(file), 'l');
    EXPECT_EQ(fcntl(fileno(file), F_GETFL) & O_ACCMODE, O_RDONLY);
    std::fclose(file);

    EXPECT_EQ(packSize("empty.bin"), 0);
    EXPECT_NE(packLoad("empty.bin"), nullptr);
    EXPECT_TRUE(recordedMessages().empty());
}

TEST_F(PackTest, NamesAreCaseSensitive) {
    writePack(kPackFileSize);
    // The upper-case name is not in the directory, so it is read as a loose file.
    writeFile("data/FLARE.JPG", {'u', 'p'});
    EXPECT_EQ(packSize("data/FLARE.JPG"), 2);
    std::unique_ptr<uint8_t[]> buffer = packLoad("data/FLARE.JPG");
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer[0], 'u');
    EXPECT_TRUE(recordedMessages().empty());

    fs::remove("data/FLARE.JPG");
    // Once the loose file is gone, opening it fails with a single message and does not fall back
    // to the lower-case pack entry.
    EXPECT_EQ(packOpen("data/FLARE.JPG"), nullptr);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "error opening file: data/FLARE.JPG");
}

// Each way of reaching a directory entry, with the pack gone.
TEST_F(PackTest, MissingPackIsFatalEvenWithALooseFileOfThatName) {
    // A loose file with a directory entry's name is not used: the entry is still looked for in the
    // pack.
    writeFile("data/flare.jpg", {1, 2, 3});
    EXPECT_EQ(packOpen("data/flare.jpg"), nullptr);
    EXPECT_EQ(packLoad("data/flare.jpg"), nullptr);
    EXPECT_EQ(packLoad("data/morlanthe.mp3"), nullptr);
    ASSERT_EQ(recordedMessages().size(), 3u);
    for (const RecordedMessage& message : recordedMessages()) {
        EXPECT_EQ(message.text, "error opening datafile.dat");
        EXPECT_EQ(message.icon, MessageIcon::Error);
    }
}

TEST_F(PackTest, MissingOrUnreadableLooseFileIsFatal) {
    // A directory with a file's name cannot be read as a file, so it fails exactly as a missing
    // name does.
    fs::create_directories("data/folder.jpg");
    for (const char* name : {"data/none.jpg", "data/folder.jpg"}) {
        // Cleared for each name, so the count of three covers only that name's three calls.
        recordedMessages().clear();
        EXPECT_EQ(packOpen(name), nullptr);
        EXPECT_EQ(packLoad(name), nullptr);
        EXPECT_EQ(packSize(name), 0);
        ASSERT_EQ(recordedMessages().size(), 3u) << name;
        for (const RecordedMessage& message : recordedMessages()) {
            EXPECT_EQ(message.text, std::string("error opening file: ") + name);
        }
    }
}

TEST_F(PackTest, ShortPackIsFatalForTheEntriesItCutsOff) {
    const PackEntry& last = entryNamed("data/morlanthe.mp3");
    // The pack is cut halfway through the last entry: with its size of 4394969, the length is
    // offset + 2197484, leaving 2197485 bytes missing.
    writePack(last.offset + last.size / 2);

    EXPECT_EQ(packLoad("data/morlanthe.mp3"), nullptr);
    EXPECT_EQ(packOpen("data/morlanthe.mp3"), nullptr);
    ASSERT_EQ(recordedMessages().size(), 2u);
    for (const RecordedMessage& message : recordedMessages()) {
        EXPECT_EQ(message.text, "datafile.dat is too short for data/morlanthe.mp3");
    }

    // Entries wholly inside the short pack still load.
    recordedMessages().clear();
    std::unique_ptr<uint8_t[]> buffer = packLoad("data/tree_c.jpg");
    ASSERT_NE(buffer, nullptr);
    // Only the first byte is checked here; the whole-entry comparison is covered by
    // LoadReturnsExactlyTheEntrysBytes.
    EXPECT_EQ(buffer[0], packByte(entryNamed("data/tree_c.jpg").offset));
    EXPECT_TRUE(recordedMessages().empty());
}

TEST(PackDeathTest, MissingPackEndsTheProgram) {
    unsetenv("FUCK_TRESK");
    // EXPECT_EXIT runs the block in a child process, so changing to "/" and the exit with code 1
    // there leave the test binary and its working directory untouched.
    EXPECT_EXIT(
        {
            fs::current_path("/");
            packLoad("data/flare.jpg");
        },
        testing::ExitedWithCode(1), "");
}

} // namespace
