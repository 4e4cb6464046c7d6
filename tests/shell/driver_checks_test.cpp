// Extension matching on whole words, and the driver checks' order, texts and anti-alias fallback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl_test_context.h"
#include "message_box_recorder.h"
#include "platform/gl.h"
#include "shell/app.h"
#include "shell/window.h"

namespace {
struct ListingCase {
    const char* extensions;
    const char* name;
    bool listed;
};

// extensionListed counts a name only when it stands as a whole blank-separated word, and a null or
// empty string on either side gives false. For example, "GL_ARB_shadow" matches the start of
// "GL_ARB_shadow_ambient" but is followed by an underscore, not a blank or the end. In
// "XGL_ARB_shadow" it is preceded by a letter, so it does not count either.
TEST(ExtensionListed, MatchesWholeSpaceSeparatedWordsOnly) {
    const ListingCase cases[] = {
        {"GL_ARB_multitexture GL_ARB_shadow GL_ARB_depth_texture", "GL_ARB_shadow", true},
        {"GL_ARB_multitexture GL_ARB_shadow GL_ARB_depth_texture", "GL_ARB_multitexture", true}, // first word
        {"GL_ARB_multitexture GL_ARB_shadow GL_ARB_depth_texture", "GL_ARB_depth_texture", true}, // last word
        {"GL_ARB_multitexture GL_ARB_shadow_ambient GL_ARB_depth_texture", "GL_ARB_shadow",
         false},                                                        // prefix only
        {"GL_ARB_shadow_ambient GL_ARB_shadow", "GL_ARB_shadow", true}, // after a longer name
        {"GL_ARB_multitexture GL_EXT_shadow", "GL_ARB_shadow", false},  // suffix of another name
        {"XGL_ARB_shadow", "GL_ARB_shadow", false},
        {"GL_ARB_shadow ", "GL_ARB_shadow", true}, // trailing blank, as drivers often end the string
        {"GL_ARB_shadow", "GL_ARB_shadow", true},
        {"", "GL_ARB_shadow", false},
        {nullptr, "GL_ARB_shadow", false},
        {"GL_ARB_shadow", nullptr, false},
        {"GL_ARB_shadow GL_ARB_multitexture", "", false},
    };
    // The failure text names the row and prints "(null)" for null strings, because streaming a
    // null char pointer is not allowed.
    for (const ListingCase& c : cases) {
        EXPECT_EQ(extensionListed(c.extensions, c.name), c.listed)
            << "\"" << (c.extensions ? c.extensions : "(null)") << "\" / " << (c.name ? c.name : "(null)");
    }
}

// hasExtension reads the extension string of the context current on this thread, so the test
// context must be opened first. It returns an int, 1 or 0, and a cut-short name must not match.
TEST(HasExtension, ReadsTheCurrentContextsString) {
    openTestGlContext(64, 64);
    EXPECT_EQ(hasExtension("GL_ARB_multitexture"), 1);
    EXPECT_EQ(hasExtension("GL_ARB_multitex"), 0);
    EXPECT_EQ(hasExtension("GL_NV_no_such_extension"), 0);
}

// Lists each of the five extensions the checks ask for, so a case that drops one name trips only
// that name's check.
constexpr const char* kFullList =
    "GL_ARB_multisample GL_ARB_multitexture GL_ARB_texture_env_combine GL_ARB_depth_texture GL_ARB_shadow";

// The 8 units are above the 4 the checks require, and all three flags report their entry points as
// found. The last flag is hasChoosePixelFormat.
DriverFacts completeDriver() {
    return DriverFacts{kFullList, 8, true, true, true};
}

// Only the texts are kept, so the vector comparisons ignore icons, which the tests check on their
// own.
std::vector<std::string> shownMessages() {
    std::vector<std::string> texts;
    for (const RecordedMessage& message : recordedMessages())
        texts.push_back(message.text);
    return texts;
}

// Within a ContinuableErrors scope a fatal error is recorded and returns, so the checks run on to
// the end. antiAlias is global, so each test sets it before checking.
TEST(DriverChecks, ACompleteDriverPassesSilentlyAndKeepsAntiAlias) {
    ContinuableErrors continuable;
    antiAlias = 1;
    checkDriverFacts(completeDriver());
    EXPECT_TRUE(recordedMessages().empty());
    EXPECT_EQ(antiAlias, 1);
}

struct MissingCase {
    const char* extensions;
    std::vector<std::string> messages;
};

// Each row drops one required extension and expects exactly one Error message, word for word. That
// includes the doubled blank before GL_ARB_texture_env_combine.
TEST(DriverChecks, EachMissingExtensionIsFatalWithItsExactText) {
    const MissingCase cases[] = {
        {"GL_ARB_multisample GL_ARB_texture_env_combine GL_ARB_depth_texture GL_ARB_shadow",
         {"Your display adapter does not support the required extension GL_ARB_multitexture!"}},
        {"GL_ARB_multisample GL_ARB_multitexture GL_ARB_depth_texture GL_ARB_shadow",
         {"Your display adapter does not support the required extension  GL_ARB_texture_env_combine!"}},
        {"GL_ARB_multisample GL_ARB_multitexture GL_ARB_texture_env_combine GL_ARB_shadow",
         {"Your display adapter does not support GL_ARB_depth_texture"}},
        {"GL_ARB_multisample GL_ARB_multitexture GL_ARB_texture_env_combine GL_ARB_depth_texture",
         {"Your display adapter does not support GL_ARB_shadow"}},
        // A name that only begins a longer one does not count.
        {"GL_ARB_multisample GL_ARB_multitexture GL_ARB_texture_env_combine GL_ARB_depth_texture "
         "GL_ARB_shadowy",
         {"Your display adapter does not support GL_ARB_shadow"}},
    };
    for (const MissingCase& c : cases) {
        // Each row opens its own scope, and the exact comparison below expects only that row's
        // messages.
        ContinuableErrors continuable;
        // With anti-aliasing off the multisample check is never asked, so only the
        // required-extension messages can appear.
        antiAlias = 0;
        DriverFacts facts = completeDriver();
        facts.extensions = c.extensions;
        checkDriverFacts(facts);
        EXPECT_EQ(shownMessages(), c.messages) << c.extensions;
        for (const RecordedMessage& message : recordedMessages())
            EXPECT_EQ(message.icon, MessageIcon::Error);
    }
}

// Every fact fails at once: a null list finds no extension, only 3 units are present, and every
// entry point is missing. All nine messages come in a fixed order, and the two anti-alias
// fallbacks leave antiAlias at 0.
TEST(DriverChecks, FailuresAreReportedInTheirOrder) {
    ContinuableErrors continuable;
    antiAlias = 1;
    checkDriverFacts(DriverFacts{nullptr, 3, false, false, false});
    const std::vector<std::string> expected = {
        "Your display adapter does not support the required extension GL_ARB_multitexture!",
        "Your display adapter does not support the required extension  GL_ARB_texture_env_combine!",
        "Your display adapter has only 3 multitexturing units, and 4 is needed",
        "Your display adapter does not support GL_ARB_depth_texture",
        "Your display adapter does not support GL_ARB_shadow",
        "wglGetProcAddress error on basic opengl 1.2 functions - what the fuck is wrong with your drivers? I "
        "need 3d "
        "textures!",
        "wglGetProcAddress error on multitexture!",
        "Your display adapter does not support GL_ARB_multisample, FSAA is disabled",
        "Error fetching address for wglChoosePixelFormatARB",
    };
    EXPECT_EQ(shownMessages(), expected);
    EXPECT_EQ(antiAlias, 0);
}

// A missing GL_ARB_multisample is a Warning, not an Error; its only other effect is clearing
// antiAlias.
TEST(DriverChecks, MissingMultisamplingOnlyTurnsAntiAliasOffWithOneWarning) {
    ContinuableErrors continuable;
    antiAlias = 1;
    DriverFacts facts = completeDriver();
    facts.extensions = "GL_ARB_multitexture GL_ARB_texture_env_combine GL_ARB_depth_texture GL_ARB_shadow";
    checkDriverFacts(facts);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text,
              "Your display adapter does not support GL_ARB_multisample, FSAA is disabled");
    EXPECT_EQ(recordedMessages()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(antiAlias, 0);
}

// The same list that warned with anti-aliasing on gives no message at all here.
TEST(DriverChecks, MultisamplingIsNotAskedForWithoutAntiAlias) {
    ContinuableErrors continuable;
    antiAlias = 0;
    DriverFacts facts = completeDriver();
    facts.extensions = "GL_ARB_multitexture GL_ARB_texture_env_combine GL_ARB_depth_texture GL_ARB_shadow";
    checkDriverFacts(facts);
    EXPECT_TRUE(recordedMessages().empty());
}

TEST(DriverChecks, NoFormatChoiceEntryPointTurnsAntiAliasOffWithAWarning) {
    ContinuableErrors continuable;
    antiAlias = 1;
    DriverFacts facts = completeDriver();
    facts.hasChoosePixelFormat = false;
    checkDriverFacts(facts);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "Error fetching address for wglChoosePixelFormatARB");
    EXPECT_EQ(recordedMessages()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(antiAlias, 0);
}

// With that variable removed, fatal errors are no longer continuable, so a missing GL_ARB_shadow
// ends the process with status 1. EXPECT_EXIT runs the call in a child process.
TEST(DriverChecksDeathTest, AMissingExtensionEndsTheProgramWithStatusOne) {
    unsetenv("FUCK_TRESK");
    DriverFacts facts = completeDriver();
    facts.extensions = "GL_ARB_multitexture GL_ARB_texture_env_combine GL_ARB_depth_texture";
    EXPECT_EXIT(checkDriverFacts(facts), testing::ExitedWithCode(1), "");
}
} // namespace
