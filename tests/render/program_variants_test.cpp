// The program variants: the key a drawing state asks for, the list the show compiles while it loads
// against what the whole show asks for, and every program text checked offline as both GLSL 3.30
// core and GLSL ES 3.00 (what WebGL 2 takes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "render/program_variants.h"
#include "render/render_state.h"
#include "render/shaders.h"
#include "scenes/scenes.h"
#include "show_resources.h"

namespace {

TEST(ProgramKeys, StateGivesTheKeyOfItsUnitsFogAlphaTestAndShading) {
    RenderState s{};
    EXPECT_EQ(programKeyOf(s), 0u);
    s.units[0] = {true, TextureOp::Modulate, TexGen::SphereMap, 1, 0};
    s.units[1] = {true, TextureOp::AddSigned, TexGen::EyeLinear, 2, 0};
    EXPECT_EQ(programKeyOf(s), 0x509u);
    s.fog = true;
    s.alphaTest = true;
    EXPECT_EQ(programKeyOf(s), 0x2509u) << "the alpha test counts only with its 'alpha > 0' function";
    s.alphaTestGreater = true;
    s.flatShading = true;
    EXPECT_EQ(programKeyOf(s), 0xE509u);
    // A disabled unit counts for nothing, whatever it holds.
    s.units[1].enabled = false;
    EXPECT_EQ(programKeyOf(s), 0xE009u);
    // Unit 2 may only tint; unit 3 is never used.
    s.units[2] = {true, TextureOp::Tint, TexGen::Vertex, 3, 0};
    EXPECT_EQ(programKeyOf(s), 0xF009u);
    s.units[2].op = TextureOp::Add;
    EXPECT_EQ(programKeyOf(s), kUnsupportedProgramKey);
    s.units[2].enabled = false;
    s.units[3].enabled = true;
    EXPECT_EQ(programKeyOf(s), kUnsupportedProgramKey);
}

TEST(ProgramKeys, DescriptionsNameTheUnitsAndSwitches) {
    char text[256];
    describeProgramKey(0x24c9, text, sizeof text);
    EXPECT_STREQ(text, "unit 0 modulate sphere map, unit 1 add eye linear, fog (key 0x24c9)");
    describeProgramKey(0x5142, text, sizeof text);
    EXPECT_STREQ(text, "unit 0 replace, unit 1 interpolate, tint, alpha test (key 0x5142)");
    describeProgramKey(0, text, sizeof text);
    EXPECT_STREQ(text, "vertex colour only (key 0x0)");
}

std::set<ProgramKey>& askedFor() {
    static std::set<ProgramKey> keys;
    return keys;
}

void noteKey(ProgramKey key) {
    askedFor().insert(key);
}

// The whole show, loading included, every quarter pattern and at the moments that draw something
// of their own (cross-fades, the strobe, the finale's flashes and fade): every variant it asks for
// is in the list it compiles while loading, and every listed variant is asked for.
TEST(ShowPrograms, TheListHoldsWhatTheShowDrawsWithAndNoMore) {
    compileProgramsOnDemand = true;
    programKeyObserver = noteKey;
    openShowContext(192, 108);
    std::set<float> times;
    for (int quarter = -1; quarter <= 27 * 4; ++quarter)
        times.insert(static_cast<float>(quarter) / 4.0f);
    for (float t : {3.6f, 3.7f, 12.1f, 13.0f, 17.8f, 17.9f, 18.03f, 22.01f, 26.7f, 27.5f})
        times.insert(t);
    for (float t : times)
        timelineFrameAt(t);
    programKeyObserver = nullptr;
    compileProgramsOnDemand = false;

    const std::set<ProgramKey> listed(kShowProgramKeys, kShowProgramKeys + kShowProgramKeyCount);
    char text[256];
    for (ProgramKey key : askedFor()) {
        describeProgramKey(key, text, sizeof text);
        EXPECT_TRUE(listed.count(key)) << "the show draws with " << text << ", which it does not compile";
    }
    for (ProgramKey key : listed) {
        describeProgramKey(key, text, sizeof text);
        EXPECT_TRUE(askedFor().count(key)) << "the show compiles " << text << " but never draws with it";
    }
    EXPECT_EQ(listed.size(), static_cast<size_t>(kShowProgramKeyCount)) << "a key listed twice";
}

// glslangValidator on the files, in one run (each run costs the tool's start); empty when every
// file passes, else its report, which names the files that failed.
std::string validate(const std::vector<std::filesystem::path>& files) {
    std::string command = "glslangValidator";
    for (const std::filesystem::path& file : files) {
        command += ' ';
        command += file.string();
    }
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return "cannot run glslangValidator";
    std::string output;
    char chunk[512];
    while (std::fgets(chunk, sizeof chunk, pipe))
        output += chunk;
    return pclose(pipe) == 0 ? std::string() : output;
}

struct Version {
    const char* name;
    const char* line;
    bool es;
};
constexpr Version kVersions[] = {{"GLSL 3.30 core", "#version 330 core\n", false},
                                 {"GLSL ES 3.00", "#version 300 es\n", true}};

class ProgramTexts : public testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("ostravel_glsl_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Writes text to a file named for what it is; the extension tells the validator the stage.
    void write(const std::string& name, const char* stage, const std::string& text) {
        std::string file = name;
        std::replace_if(
            file.begin(), file.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
            '_');
        files.push_back(folder / (file + "." + stage));
        std::ofstream(files.back()) << text;
    }

    std::filesystem::path folder;
    std::vector<std::filesystem::path> files;
};

TEST_F(ProgramTexts, EveryVariantTheShowUsesCompilesForDesktopAndEs) {
    char vertex[kProgramSourceSize];
    char fragment[kProgramSourceSize];
    for (int32_t i = 0; i < kShowProgramKeyCount; ++i) {
        const ProgramKey key = kShowProgramKeys[i];
        char name[256];
        describeProgramKey(key, name, sizeof name);
        for (const Version& version : kVersions) {
            programVertexSource(key, version.es, vertex, kProgramSourceSize);
            programFragmentSource(key, version.es, fragment, kProgramSourceSize);
            EXPECT_EQ(std::string(vertex).rfind(version.line, 0), 0u)
                << name << ": the version line comes first";
            // Layers are blended over a surface at its own depth by other variants: only an
            // invariant position is bound to come out the same in every program.
            EXPECT_NE(std::string(vertex).find("\ninvariant gl_Position;\n"), std::string::npos) << name;
            write(std::string(name) + " " + version.name, "vert", vertex);
            write(std::string(name) + " " + version.name, "frag", fragment);
        }
    }
    EXPECT_EQ(validate(files), "");
}

TEST_F(ProgramTexts, EveryScreenPassCompilesForDesktopAndEs) {
    for (const ShaderSource& pass : screenPassSources()) {
        for (const Version& version : kVersions) {
            write(std::string(pass.name) + " " + version.name, "vert", version.line + pass.vertex);
            write(std::string(pass.name) + " " + version.name, "frag", version.line + pass.fragment);
        }
    }
    EXPECT_EQ(validate(files), "");
}

// The check itself catches what ES refuses and desktop GLSL takes: an int where a float belongs.
TEST_F(ProgramTexts, TheValidatorRefusesWhatEsRefuses) {
    const std::string body =
        "precision highp float;\nout vec4 c;\nvoid main() { float f = 1; c = vec4(f); }\n";
    write("lenient", "frag", std::string("#version 330 core\n") + body);
    EXPECT_EQ(validate(files), "");
    files.clear();
    write("strict", "frag", std::string("#version 300 es\n") + body);
    EXPECT_NE(validate(files), "");
}
} // namespace
