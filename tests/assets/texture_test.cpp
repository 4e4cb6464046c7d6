// Image textures from JPEG files made here and loaded as loose files: decoding, padding, scales,
// alpha images, the texel filter, mipmaps and damaged files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/texture.h"
#include "gl_probe.h"
#include "gl_test_context.h"
#include "message_box_recorder.h"
#include "test_jpeg.h"

namespace {
// The name of the current test is part of the file name, so tests that use the same name argument
// write separate files. The name always ends in .jpg, even for files that hold damaged bytes.
std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "ostravel_texture_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name + ".jpg";
}

// Level `level` of a texture as RGBA bytes.
struct Texels {
    int width = 0;
    std::vector<uint8_t> bytes;
    Rgba at(int x, int y) const {
        const uint8_t* p = &bytes[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Works like firstTexel, but keeps every byte of the level so that any texel can be checked.
Texels readTexels(const Texture* texture, int level = 0) {
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    Texels texels;
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &texels.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
    texels.bytes.resize(static_cast<size_t>(texels.width) * height * 4);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.bytes.data());
    forgetAppliedState();
    return texels;
}

class ImageTextureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        openTestGlContext(64, 48);
        demoRunning = 0;
        viewportFraction = 1.0f;
    }
};

// The smallest result is 2, even for 0, 1 and negative values. Exact powers stay as they are: 512
// gives 512, and 513 gives 1024.
TEST(NextPowerOfTwo, SmallestPowerAtLeastTheValue) {
    const struct {
        int32_t n, expected;
    } cases[] = {{-5, 2},    {0, 2},      {1, 2},       {2, 2},         {3, 4},
                 {512, 512}, {513, 1024}, {1000, 1024}, {65536, 65536}, {65537, 131072}};
    for (const auto& c : cases)
        EXPECT_EQ(nextPowerOfTwo(c.n), c.expected) << c.n;
}

// Alpha is the top byte of the packed texel. 0x7F and below become 0x00, 0x80 and above become
// 0xFF, and the lower three bytes do not change.
TEST(AlphaThreshold, AlphaBecomesAllOrNothingAtHalf) {
    const struct {
        uint32_t texel, expected;
    } cases[] = {{0x7F123456u, 0x00123456u},
                 {0x80123456u, 0xFF123456u},
                 {0x00000000u, 0x00000000u},
                 {0xFFFFFFFFu, 0xFFFFFFFFu},
                 {0x01ABCDEFu, 0x00ABCDEFu}};
    for (const auto& c : cases)
        EXPECT_EQ(alphaThresholdFilter(c.texel), c.expected) << std::hex << c.texel;
}

TEST_F(ImageTextureTest, PaddedToPowersOfTwoWithOpaqueWhite) {
    // Each side is padded to the next power of two, so 1000 x 600 becomes 1024 x 1024.
    const std::string path = writeJpeg(tempPath("colour"), 1000, 600, flatColour(40, 90, 160));
    const int32_t stepsBefore = loadingSteps;
    // loadTexture takes the colour file, the alpha file, a texel filter, three scales and flags.
    Texture* texture = loadTexture(path.c_str(), nullptr, nullptr, 1.0f, 1.0f, 1.0f, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(loadingSteps, stepsBefore + 1);
    EXPECT_EQ(texture->width, 1024);
    EXPECT_EQ(texture->height, 1024);
    // The scales are the used fraction of each side: 1000 / 1024 = 0.9765625 and 600 / 1024 =
    // 0.5859375.
    EXPECT_EQ(texture->scaleS, 0.9765625f);
    EXPECT_EQ(texture->scaleT, 0.5859375f);
    EXPECT_EQ(texture->scaleR, 1.0f);
    EXPECT_EQ(texture->flags, 0u);
    const Texels texels = readTexels(texture);
    ASSERT_EQ(texels.width, 1024);
    // colourNear allows for JPEG loss, while the padding beyond column 999 and row 599 must be
    // exactly opaque white.
    EXPECT_TRUE(colourNear(texels.at(0, 0), {40, 90, 160, 255}));
    EXPECT_TRUE(colourNear(texels.at(999, 599), {40, 90, 160, 255}));
    EXPECT_EQ(texels.at(1000, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(texels.at(0, 600), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(texels.at(1023, 1023), (Rgba{255, 255, 255, 255}));
    // Mipmapped by default.
    EXPECT_EQ(levelWidth(texture, 1), 512);
    // A 1024-wide level 0 halves ten times, so level 10 is 1 wide.
    EXPECT_EQ(levelWidth(texture, 10), 1);
}

// Each case is the used fraction times the caller's scale. For 20 x 10 at 0.25, the padding is 32
// x 16, so 20 / 32 * 0.25 = 0.15625 and 10 / 16 * 0.25 = 0.15625. For 3 x 1, the padding is 4 x 2
// because 2 is the minimum, so S = 3 / 4 = 0.75 and T = 1 / 2 * 2 = 1.0. scaleR is passed through
// as given.
TEST_F(ImageTextureTest, ScalesAreTheUsedFractionTimesTheCallers) {
    const struct {
        int width, height;
        float scaleS, scaleT, scaleR;
        int paddedWidth, paddedHeight;
        float expectedS, expectedT;
    } cases[] = {
        {512, 512, 1.0f, 1.0f, 1.0f, 512, 512, 1.0f, 1.0f},
        {20, 10, 0.25f, 0.25f, 1.0f, 32, 16, 0.15625f, 0.15625f},
        {3, 1, 1.0f, 2.0f, 0.25f, 4, 2, 0.75f, 1.0f},
    };
    for (const auto& c : cases) {
        // The width goes into the file name, so each case writes its own file.
        const std::string path =
            writeJpeg(tempPath(std::to_string(c.width)), c.width, c.height, flatColour(1, 2, 3));
        Texture* texture = loadTexture(path.c_str(), nullptr, nullptr, c.scaleS, c.scaleT, c.scaleR, 0);
        EXPECT_EQ(texture->width, c.paddedWidth) << c.width;
        EXPECT_EQ(texture->height, c.paddedHeight) << c.width;
        EXPECT_EQ(texture->scaleS, c.expectedS) << c.width;
        EXPECT_EQ(texture->scaleT, c.expectedT) << c.width;
        EXPECT_EQ(texture->scaleR, c.scaleR) << c.width;
    }
}

TEST_F(ImageTextureTest, FirstFileRowIsTextureRowZero) {
    // Top half red, bottom half blue, on 8-pixel block boundaries so both come back flat.
    const std::string path = writeJpeg(tempPath("rows"), 16, 16, [](int, int y, uint8_t* rgb) {
        rgb[0] = y < 8 ? 255 : 0;
        rgb[1] = 0;
        rgb[2] = y < 8 ? 0 : 255;
    });
    int32_t width = 0, height = 0;
    // decodeJpeg gives 3 bytes per pixel, with rows in file order, so byte 0 is the red top row
    // and byte (15 * 16) * 3 + 2 is the blue channel at the start of the last row.
    const std::vector<uint8_t> pixels = decodeJpeg(path.c_str(), &width, &height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    ASSERT_EQ(pixels.size(), 16u * 16u * 3u);
    EXPECT_GT(pixels[0], 250);
    EXPECT_GT(pixels[(15 * 16) * 3 + 2], 250);

    Texture* texture = loadTexture(path.c_str(), nullptr, nullptr, 1.0f, 1.0f, 1.0f, 0);
    const Texels texels = readTexels(texture);
    // Texture row 0 is the first file row, so the picture is not flipped on upload.
    EXPECT_TRUE(colourNear(texels.at(3, 0), {255, 0, 0, 255}, 3));
    EXPECT_TRUE(colourNear(texels.at(3, 15), {0, 0, 255, 255}, 3));
}

TEST_F(ImageTextureTest, AlphaComesFromTheAlphaImagesRedChannel) {
    const std::string colour = writeJpeg(tempPath("colour"), 16, 16, flatColour(30, 200, 60));
    const std::string alpha = writeJpeg(tempPath("alpha"), 16, 16, flatColour(200, 20, 90));
    Texture* texture = loadTexture(colour.c_str(), alpha.c_str(), nullptr, 1.0f, 1.0f, 1.0f, 0);
    const Texels texels = readTexels(texture);
    // The colour comes from the first image, and the alpha of 200 comes from the red channel of
    // the alpha image.
    EXPECT_TRUE(colourNear(texels.at(5, 5), {30, 200, 60, 200}, 3));

    // Alone, the alpha image gives a white texture with its red channel as alpha.
    Texture* alphaOnly = loadTexture(nullptr, alpha.c_str(), nullptr, 1.0f, 1.0f, 1.0f, 0);
    EXPECT_EQ(alphaOnly->width, 16);
    EXPECT_TRUE(colourNear(readTexels(alphaOnly).at(5, 5), {255, 255, 255, 200}, 3));
}

TEST_F(ImageTextureTest, ThresholdFilterMakesAlphaAllOrNothing) {
    const std::string colour = writeJpeg(tempPath("colour"), 16, 8, flatColour(10, 120, 240));
    // Alpha is 100 in the left half and 160 in the right, below and above the filter's cut at
    // 0x80.
    const std::string alpha = writeJpeg(tempPath("alpha"), 16, 8, [](int x, int, uint8_t* rgb) {
        rgb[0] = x < 8 ? 100 : 160;
        rgb[1] = rgb[2] = 0;
    });
    Texture* texture = loadTexture(colour.c_str(), alpha.c_str(), alphaThresholdFilter, 1.0f, 1.0f, 1.0f, 0);
    const Texels texels = readTexels(texture);
    EXPECT_EQ(texels.at(2, 4)[3], 0);
    EXPECT_EQ(texels.at(13, 4)[3], 255);
    // The filter changes only alpha, and the colour channels stay near the colour image.
    EXPECT_TRUE(colourNear(texels.at(2, 4), {10, 120, 240, 0}, 3));
}

TEST_F(ImageTextureTest, NoMipmapsUploadsOneLevelAndOnlyTextureBitsAreKept) {
    const std::string path = writeJpeg(tempPath("colour"), 32, 32, flatColour(90, 90, 90));
    Texture* texture =
        loadTexture(path.c_str(), nullptr, nullptr, 1.0f, 1.0f, 1.0f, RF_NO_MIPMAPS | RF_CLAMP | RF_ADDITIVE);
    // Only RF_NO_MIPMAPS is kept from the flags given.
    EXPECT_EQ(texture->flags, RF_NO_MIPMAPS);
    EXPECT_EQ(levelWidth(texture, 0), 32);
    EXPECT_EQ(levelWidth(texture, 1), 0);
    SpriteAtlas* atlas =
        loadSpriteAtlas(path.c_str(), nullptr, nullptr, 2, 4, RF_REFLECTION_MAP | RF_NEAREST);
    EXPECT_EQ(atlas->columns, 2);
    EXPECT_EQ(atlas->rows, 4);
    EXPECT_EQ(atlas->texture->flags, RF_REFLECTION_MAP);
    EXPECT_EQ(atlas->texture->scaleS, 1.0f);
    EXPECT_EQ(levelWidth(atlas->texture, 1), 16);
}

TEST_F(ImageTextureTest, GreyscaleDecodesAsRgb) {
    const std::string path = writeJpeg(tempPath("grey"), 8, 4, flatColour(77, 0, 0), true);
    int32_t width = 0, height = 0;
    // This file still decodes to three bytes per pixel, each one near the grey value 77.
    const std::vector<uint8_t> pixels = decodeJpeg(path.c_str(), &width, &height);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 4);
    ASSERT_EQ(pixels.size(), 8u * 4u * 3u);
    for (uint8_t value : pixels)
        EXPECT_NEAR(value, 77, 1);
}

// Writes the first `length` bytes of `bytes` (all when negative) to a file.
std::string writeBytes(const std::string& path, const std::vector<char>& bytes, long length = -1) {
    std::ofstream out(path, std::ios::binary);
    // A negative length writes the whole buffer, so 0 gives an empty file.
    out.write(bytes.data(), length < 0 ? static_cast<long>(bytes.size()) : length);
    return path;
}

TEST_F(ImageTextureTest, DamagedFilesAreReportedByNameAndGiveWhite) {
    const std::string good = writeJpeg(tempPath("good"), 64, 64, [](int x, int y, uint8_t* rgb) {
        rgb[0] = static_cast<uint8_t>(x * 4);
        rgb[1] = static_cast<uint8_t>(y * 4);
        rgb[2] = static_cast<uint8_t>(x ^ y);
    });
    // The good file is read back so it can be cut to different lengths below.
    std::ifstream in(good, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 200u);
    const std::vector<char> garbage(300, 'x');
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"garbage", writeBytes(tempPath("garbage"), garbage)},
        {"empty", writeBytes(tempPath("empty"), bytes, 0)},
        {"cut in the header", writeBytes(tempPath("header"), bytes, 20)},
        {"cut in the picture",
         writeBytes(tempPath("picture"), bytes, static_cast<long>(bytes.size() * 6 / 10))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Inside this scope, reported errors are recorded and read back through recordedMessages.
        ContinuableErrors continuable;
        const int32_t stepsBefore = loadingSteps;
        Texture* texture = loadTexture(c.path.c_str(), nullptr, nullptr, 1.0f, 1.0f, 1.0f, 0);
        ASSERT_EQ(recordedMessages().size(), 1u);
        const std::string& text = recordedMessages()[0].text;
        // rfind with position 0 returns 0 only when the text starts with the prefix, so this
        // checks that the message starts with the path.
        EXPECT_EQ(text.rfind("error decoding " + c.path + ": ", 0), 0u) << text;
        EXPECT_EQ(recordedMessages()[0].icon, MessageIcon::Error);
        // A failed decode still gives a white texture and still counts as one loading step.
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(readTexels(texture).at(0, 0), (Rgba{255, 255, 255, 255}));
        EXPECT_EQ(loadingSteps, stepsBefore + 1);

        // The messages are cleared so the count below covers only the bare decodeJpeg call, which
        // must report by itself and set both sizes from -1 to 0.
        recordedMessages().clear();
        int32_t width = -1, height = -1;
        EXPECT_TRUE(decodeJpeg(c.path.c_str(), &width, &height).empty());
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
        EXPECT_EQ(recordedMessages().size(), 1u);
    }
}

// A small progressive file whose frame header claims a 65000 x 65000 picture: libjpeg would set
// aside gigabytes of coefficients for it before a single scanline.
TEST_F(ImageTextureTest, OversizedHeaderIsRefusedBeforeDecoding) {
    const std::string small = writeJpeg(tempPath("small"), 16, 16, flatColour(90, 90, 90), false, true);
    std::ifstream in(small, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // SOF2 (progressive frame): marker, length (2), precision (1), height (2), width (2).
    size_t sof = 0;
    // The bound i + 9 keeps every byte to be patched inside the file. A match can't be at 0,
    // because a JPEG starts with another marker, so 0 means not found.
    for (size_t i = 0; i + 9 < bytes.size(); ++i)
        if (static_cast<uint8_t>(bytes[i]) == 0xFF && static_cast<uint8_t>(bytes[i + 1]) == 0xC2) {
            sof = i;
            break;
        }
    ASSERT_NE(sof, 0u);
    // Height is at marker + 5 and width at marker + 7, each as two bytes, high byte first.
    for (size_t at : {sof + 5, sof + 7}) {
        bytes[at] = static_cast<char>(65000 >> 8);
        bytes[at + 1] = static_cast<char>(65000 & 0xFF);
    }
    const std::string huge = writeBytes(tempPath("huge"), bytes);
    ContinuableErrors continuable;
    int32_t width = -1, height = -1;
    EXPECT_TRUE(decodeJpeg(huge.c_str(), &width, &height).empty());
    EXPECT_EQ(width, 0);
    ASSERT_EQ(recordedMessages().size(), 1u);
    // The exact message shows that the size is refused from the header, before any decoding.
    EXPECT_EQ(recordedMessages()[0].text, "error decoding " + huge + ": unsupported image: 65000 x 65000");
}

TEST_F(ImageTextureTest, ColourAndAlphaOfDifferentSizesAreReportedAndAlphaDropped) {
    const std::string colour = writeJpeg(tempPath("colour"), 16, 16, flatColour(50, 60, 70));
    const std::string alpha = writeJpeg(tempPath("alpha"), 8, 8, flatColour(10, 10, 10));
    ContinuableErrors continuable;
    // The 8 x 8 alpha image does not match the 16 x 16 colour image.
    Texture* texture = loadTexture(colour.c_str(), alpha.c_str(), nullptr, 1.0f, 1.0f, 1.0f, 0);
    ASSERT_EQ(recordedMessages().size(), 1u);
    const std::string& text = recordedMessages()[0].text;
    // The one message names both files.
    EXPECT_NE(text.find(colour), std::string::npos) << text;
    EXPECT_NE(text.find(alpha), std::string::npos) << text;
    EXPECT_EQ(texture->width, 16);
    // The alpha image is dropped, so the colour image keeps its size and is fully opaque.
    EXPECT_TRUE(colourNear(readTexels(texture).at(15, 15), {50, 60, 70, 255}));
}

TEST_F(ImageTextureTest, NeitherFileIsReportedAndGivesWhite) {
    ContinuableErrors continuable;
    // With no file at all, one message is reported and a white texture is still returned.
    Texture* texture = loadTexture(nullptr, nullptr, nullptr, 1.0f, 1.0f, 1.0f, 0);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "stoopid");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(readTexels(texture).at(1, 1), (Rgba{255, 255, 255, 255}));
}

TEST_F(ImageTextureTest, MissingFileIsReportedAndGivesWhite) {
    ContinuableErrors continuable;
    const std::string path = tempPath("missing");
    // The file is removed first so that it is surely missing, even if an earlier run left it
    // behind.
    std::remove(path.c_str());
    Texture* texture = loadTexture(path.c_str(), nullptr, nullptr, 1.0f, 1.0f, 1.0f, 0);
    ASSERT_EQ(recordedMessages().size(), 1u);
    // The message includes the path that could not be read.
    EXPECT_NE(recordedMessages()[0].text.find(path), std::string::npos);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(readTexels(texture).at(0, 0), (Rgba{255, 255, 255, 255}));
}
} // namespace
