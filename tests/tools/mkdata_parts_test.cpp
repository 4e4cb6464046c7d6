// The generator's parts: pack layout, the MP3 entry's tag, JPEG budgets, loudness, limiting and
// the deterministic maths the pictures rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "assets/pack_directory.h"
#include "contact_sheet.h"
#include "det_math.h"
#include "effects.h"
#include "jpeg_encode.h"
#include "loudness.h"
#include "mp3_encode.h"
#include "pack_writer.h"
#include "prng.h"
#include "soundtrack.h"

namespace {

// Builds one content per directory entry, in directory order, each holding the single byte index +
// 1, so a test can read which entry landed at an offset and tell it apart from zero padding.
std::vector<mkdata::PackContent> oneBytePerEntry() {
    std::vector<mkdata::PackContent> contents;
    for (int i = 0; i < kPackEntryCount; ++i)
        contents.push_back({packDirectory[i].name, {uint8_t(i + 1)}});
    return contents;
}

// The pack must come out exactly kPackFileSize long. Each entry's marker byte sits at its
// directory offset, and for entries longer than one byte both the byte after it and the entry's
// last byte are zero fill.
TEST(PackLayout, EachEntryStartsAtItsDirectoryOffsetAndIsPaddedWithZeros) {
    std::string error;
    std::vector<uint8_t> pack = mkdata::assemblePack(oneBytePerEntry(), error);
    ASSERT_EQ(int64_t(pack.size()), kPackFileSize) << error;
    for (int i = 0; i < kPackEntryCount; ++i) {
        const PackEntry& e = packDirectory[i];
        EXPECT_EQ(pack[size_t(e.offset)], uint8_t(i + 1)) << e.name;
        if (e.size > 1) {
            EXPECT_EQ(pack[size_t(e.offset) + 1], 0) << e.name;
            EXPECT_EQ(pack[size_t(e.offset + e.size - 1)], 0) << e.name;
        }
    }
}

// Each case changes a valid content list in one way. assemblePack must then return an empty pack
// and put the offending name into the error text.
TEST(PackLayout, RefusesOversizedUnknownDuplicateAndMissingEntries) {
    struct Case {
        const char* what;
        std::vector<mkdata::PackContent> contents;
        const char* errorMentions;
    };
    std::vector<Case> cases;
    {
        auto c = oneBytePerEntry();
        // The expected text is a literal, so this case relies on directory entry 15 being that
        // file.
        c[15].bytes.assign(size_t(packDirectory[15].size) + 1, 1); // flare one byte too long
        cases.push_back({"oversized", c, "data/flare.jpg"});
    }
    {
        auto c = oneBytePerEntry();
        c.push_back({"data/nothing.jpg", {1}});
        cases.push_back({"unknown", c, "data/nothing.jpg"});
    }
    {
        auto c = oneBytePerEntry();
        // Appends a second copy of entry 3, so its name appears twice.
        c.push_back(c[3]);
        cases.push_back({"duplicate", c, packDirectory[3].name});
    }
    {
        auto c = oneBytePerEntry();
        // Removing entry 7 shifts the later contents down; the error must still name the one that
        // is absent.
        c.erase(c.begin() + 7);
        cases.push_back({"missing", c, packDirectory[7].name});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_TRUE(mkdata::assemblePack(c.contents, error).empty());
        EXPECT_NE(error.find(c.errorMentions), std::string::npos) << error;
    }
}

// Boundary case: entry 9 filled to exactly its size is accepted. Its last byte holds 0xAB and
// entry 10 still starts with its marker 11, so nothing spilled over.
TEST(PackLayout, AnEntryExactlyFillingItsSizeFits) {
    auto contents = oneBytePerEntry();
    contents[9].bytes.assign(size_t(packDirectory[9].size), 0xAB);
    std::string error;
    std::vector<uint8_t> pack = mkdata::assemblePack(contents, error);
    ASSERT_FALSE(pack.empty()) << error;
    EXPECT_EQ(pack[size_t(packDirectory[9].offset + packDirectory[9].size - 1)], 0xAB);
    EXPECT_EQ(pack[size_t(packDirectory[10].offset)], 11);
}

// ID3 sizes are syncsafe: four bytes of seven bits each, most significant first. For example,
// bytes 00 00 01 48 give 1 << 7 | 72 = 200.
size_t id3BodySize(const std::vector<uint8_t>& tag) {
    return (size_t(tag[6]) << 21) | (size_t(tag[7]) << 14) | (size_t(tag[8]) << 7) | tag[9];
}

TEST(Mp3Tag, TagHasExactlyTheRequestedSizeWithASyncsafeSizeField) {
    // 10 is a bare header and 9 is refused. Text frames are expected only from 51 bytes (10 + 21 +
    // 20), so 10, 11 and 39 carry none while 130 and above carry the title.
    for (size_t total : {size_t(10), size_t(11), size_t(39), size_t(130), size_t(20000), size_t(300000)}) {
        SCOPED_TRACE(total);
        std::vector<uint8_t> tag = mkdata::makeId3Tag(total, "morlanthe", "tessmire");
        ASSERT_EQ(tag.size(), total);
        // Magic "ID3", version bytes 3 and 0, then a zero flags byte.
        EXPECT_EQ(std::memcmp(tag.data(), "ID3\x03\x00\x00", 6), 0);
        for (int i = 6; i < 10; ++i)
            EXPECT_LT(tag[size_t(i)], 0x80);
        EXPECT_EQ(id3BodySize(tag) + 10, total);
        std::string text(tag.begin(), tag.end());
        bool roomForText = total >= 10 + 21 + 20;
        EXPECT_EQ(text.find("TIT2") != std::string::npos, roomForText);
        EXPECT_EQ(text.find("morlanthe") != std::string::npos, roomForText);
    }
    EXPECT_TRUE(mkdata::makeId3Tag(9, "a", "b").empty());
}

// 1000 frame bytes in a 1200-byte entry leave 200 for the tag. With 1009 only 9 bytes remain, one
// short of a bare header, so the entry is refused and the error quotes the size.
TEST(Mp3Tag, EntryIsTagThenFramesAndRefusesFramesWithoutRoomForATag) {
    std::vector<uint8_t> frames(1000, 0x55);
    std::string error;
    std::vector<uint8_t> entry = mkdata::makeMp3Entry(frames, 1200, error);
    ASSERT_EQ(entry.size(), 1200u);
    EXPECT_EQ(id3BodySize(entry) + 10, 200u);
    EXPECT_EQ(std::vector<uint8_t>(entry.begin() + 200, entry.end()), frames);
    EXPECT_TRUE(mkdata::makeMp3Entry(frames, 1009, error).empty());
    EXPECT_NE(error.find("1009"), std::string::npos);
}

// Seeded with 7, so every run gets the same uniform noise. Noise compresses poorly, which forces
// the quality down under a budget.
mkdata::Image noisyImage(int width, int height) {
    mkdata::Image image = mkdata::makeImage(width, height);
    mkdata::Prng rng = mkdata::makePrng(7);
    for (float& v : image.pixels)
        v = float(mkdata::nextUnit(rng));
    return image;
}

TEST(JpegBudget, LowersQualityUntilThePictureFitsAndStillDecodes) {
    mkdata::Image image = noisyImage(64, 48);
    mkdata::JpegStyle style;
    std::vector<uint8_t> best = mkdata::encodeJpeg(image, style.maxQuality, style);
    // A third of the best-quality size can only be met by lowering quality. Demanding more than
    // half the budget rejects a search that simply falls to the lowest setting; 200 bytes fits no
    // quality at all, so the result is empty.
    size_t budget = best.size() / 3;
    std::vector<uint8_t> fitted = mkdata::encodeJpegWithin(image, budget, style);
    ASSERT_FALSE(fitted.empty());
    EXPECT_LE(fitted.size(), budget);
    EXPECT_GT(fitted.size(), budget / 2); // the best quality that fits, not the lowest
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(mkdata::decodeJpegBytes(fitted.data(), fitted.size(), w, h, rgb));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_TRUE(mkdata::encodeJpegWithin(image, 200, style).empty());
}

TEST(JpegBudget, SharedTablesMakeSmallerFilesForTinyRamps) {
    mkdata::Image ramp = mkdata::makeImage(8, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 8; ++x)
            mkdata::setPixel(ramp, x, y, {y / 255.0f, 0.5f, 1.0f - y / 255.0f});
    // The two styles differ only in their second field. A smooth vertical ramp compresses to so
    // little that the tables weigh heavily, and sharing them must save more than 60 bytes.
    mkdata::JpegStyle separate{false, false, 90}, shared{false, true, 90};
    size_t a = mkdata::encodeJpeg(ramp, 90, separate).size(), b = mkdata::encodeJpeg(ramp, 90, shared).size();
    EXPECT_LT(b + 60, a);
}

TEST(Loudness, MatchesTheReferenceSineAndIgnoresSilenceThroughTheGates) {
    // A 1 kHz sine at -23 dBFS in both channels reads -23 LUFS.
    const size_t n = 44100 * 20;
    // Twice n long but only the first n samples are filled, so the second measurement reads the
    // tone followed by n zeros. The same buffer serves as both channels.
    std::vector<float> tone(n * 2, 0.0f);
    // 10^(-23/20) is about 0.0708 of full scale.
    const float amplitude = float(std::pow(10.0, -23.0 / 20.0));
    for (size_t i = 0; i < n; ++i)
        tone[i] = amplitude * float(std::sin(2.0 * M_PI * 1000.0 * double(i) / 44100.0));
    EXPECT_NEAR(mkdata::integratedLoudness(tone.data(), tone.data(), n, 44100), -23.0, 0.1);
    // The same tone followed by as much silence: the absolute gate drops the silence.
    EXPECT_NEAR(mkdata::integratedLoudness(tone.data(), tone.data(), n * 2, 44100), -23.0, 0.1);
    std::vector<float> silence(n, 0.0f);
    EXPECT_LE(mkdata::integratedLoudness(silence.data(), silence.data(), n, 44100), -70.0);
}

TEST(Limiter, KeepsEveryPeakUnderTheCeilingAndLeavesQuietPassagesAlone) {
    mkdata::StereoBuffer b = mkdata::makeStereoBuffer(44100);
    for (size_t i = 0; i < b.left.size(); ++i) {
        float s = 0.3f * float(std::sin(double(i) * 0.05));
        // Samples 20001 to 20099 reach 1.5, nearly twice the 0.8 ceiling. The right channel
        // mirrors the left, so both peak together.
        if (i > 20000 && i < 20100) s *= 5.0f; // a burst far over the ceiling
        b.left[i] = s;
        b.right[i] = -s;
    }
    mkdata::StereoBuffer original = b;
    mkdata::limitPeaks(b, 0.8f, 0.003, 0.1);
    for (size_t i = 0; i < b.left.size(); ++i) {
        ASSERT_LE(std::fabs(b.left[i]), 0.8f + 1e-6f) << i;
        ASSERT_LE(std::fabs(b.right[i]), 0.8f + 1e-6f) << i;
    }
    // Samples before 19000, about 23 ms ahead of the burst, must pass bit for bit. Sample 43000,
    // about half a second after the burst, must have its full gain back.
    for (size_t i = 0; i < 19000; ++i)
        ASSERT_EQ(b.left[i], original.left[i]) << i;
    // Gain comes back after the release.
    EXPECT_NEAR(b.left[43000], original.left[43000], 1e-3f);
}

TEST(DeterministicMaths, AgreesWithTheLibraryToNearlyDoublePrecision) {
    // The values cover large negatives, zero, a tiny value and one near pi/2. exp is compared as a
    // ratio because its values span many orders of magnitude; the size limit leaves out -1000.5
    // and 123.456, and log is tried only on positive inputs.
    const double xs[] = {-1000.5, -7.0, -3.14159, -0.5, 0.0, 1e-9, 0.3, 1.5707963, 2.0, 10.0, 123.456};
    for (double x : xs) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(mkdata::detSin(x), std::sin(x), 1e-12);
        EXPECT_NEAR(mkdata::detCos(x), std::cos(x), 1e-12);
        EXPECT_NEAR(mkdata::detAtan2(x, 1.7), std::atan2(x, 1.7), 1e-12);
        EXPECT_NEAR(mkdata::detAtan2(1.7, x), std::atan2(1.7, x), 1e-12);
        if (std::fabs(x) < 50.0) {
            EXPECT_NEAR(mkdata::detExp(x) / std::exp(x), 1.0, 1e-13);
        }
        if (x > 0.0) {
            EXPECT_NEAR(mkdata::detLog(x), std::log(x), 1e-13);
        }
    }
    EXPECT_NEAR(mkdata::detPow(10.0, 0.2), std::pow(10.0, 0.2), 1e-13);
    // The undefined origin must give exactly zero.
    EXPECT_EQ(mkdata::detAtan2(0.0, 0.0), 0.0);
}

TEST(BeatGrid, BeatsAndPatternsFallOnTheNearestSampleOf142Bpm) {
    // A beat is 44100 * 60 / 142 samples, rounded to the nearest. A pattern is 16 beats, so beat
    // 432 is the start of pattern 27, and the soundtrack must end between 27 and 27.2 patterns.
    EXPECT_EQ(mkdata::beatFrame(0.0), 0);
    EXPECT_EQ(mkdata::beatFrame(1.0), 18634); // 44100 * 60 / 142 = 18633.8
    EXPECT_EQ(mkdata::beatFrame(16.0 * 27.0), std::llround(27.0 * 16.0 * 44100.0 * 60.0 / 142.0));
    double patterns = double(mkdata::kSoundtrackFrames) / mkdata::kFramesPerPattern;
    EXPECT_GT(patterns, 27.0);
    EXPECT_LT(patterns, 27.2);
}

} // namespace
