// The driver checks' order, texts and anti-alias fallback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl_test_context.h"
#include "message_box_recorder.h"
#include "platform/gl.h"
#include "render/driver_checks.h"
#include "render/screen_settings.h"

namespace {
// Meets every requirement the tests below check: OpenGL 3.3 core, 16 texture units where 4 are
// needed, 4 samples, and the pixel-format entry point. Each test changes one field from here.
DriverFacts completeDriver() {
    return DriverFacts{3, 3, true, 16, 4, true};
}

// Collects the texts of the recorded message boxes in the order shown, so one vector comparison
// checks their count, wording and order together.
std::vector<std::string> shownMessages() {
    std::vector<std::string> texts;
    for (const RecordedMessage& message : recordedMessages())
        texts.push_back(message.text);
    return texts;
}

TEST(DriverChecks, ACompleteDriverPassesSilentlyAndKeepsAntiAlias) {
    // With ContinuableErrors in scope an error is recorded and checkDriverFacts returns. The death
    // test at the end shows that without it a failed requirement ends the process.
    ContinuableErrors continuable;
    antiAlias = 1;
    checkDriverFacts(completeDriver());
    EXPECT_TRUE(recordedMessages().empty());
    EXPECT_EQ(antiAlias, 1);
}

// The renderer needs OpenGL 3.3 with the core profile; a later version passes too.
TEST(DriverChecks, AnOlderOrCompatibilityOnlyContextIsFatalNamingWhatItOffers) {
    const struct {
        int32_t major, minor;
        bool core;
        const char* message; // null when it passes
    } cases[] = {
        {4, 5, true, nullptr},
        {3, 3, true, nullptr},
        {3, 2, true, "Your display adapter does not support OpenGL 3.3 core profile (it offers 3.2)"},
        {2, 1, false, "Your display adapter does not support OpenGL 3.3 core profile (it offers 2.1)"},
        {4, 5, false, "Your display adapter does not support OpenGL 3.3 core profile (it offers 4.5)"},
    };
    // Each case opens its own ContinuableErrors and sets antiAlias to 0, so no anti-alias warning
    // joins the version message. The 4.5 case without the core profile fails even though its
    // number is high enough.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << (c.core ? " core" : ""));
        ContinuableErrors continuable;
        antiAlias = 0;
        DriverFacts facts = completeDriver();
        facts.majorVersion = c.major;
        facts.minorVersion = c.minor;
        facts.coreProfile = c.core;
        checkDriverFacts(facts);
        if (!c.message) {
            EXPECT_TRUE(recordedMessages().empty());
            continue;
        }
        EXPECT_EQ(shownMessages(), std::vector<std::string>{c.message});
        EXPECT_EQ(recordedMessages()[0].icon, MessageIcon::Error);
    }
}

// Every check fails at once, and all four messages come in this order, so one failure does not
// stop the later checks. antiAlias starts at 1 because without it the multisample check is
// skipped, as MultisamplingIsNotAskedForWithoutAntiAlias shows.
TEST(DriverChecks, FailuresAreReportedInTheirOrder) {
    ContinuableErrors continuable;
    antiAlias = 1;
    checkDriverFacts(DriverFacts{2, 1, false, 3, 0, false});
    const std::vector<std::string> expected = {
        "Your display adapter does not support OpenGL 3.3 core profile (it offers 2.1)",
        "Your display adapter has only 3 multitexturing units, and 4 is needed",
        "Your display adapter does not support GL_ARB_multisample, FSAA is disabled",
        "Error fetching address for wglChoosePixelFormatARB",
    };
    EXPECT_EQ(shownMessages(), expected);
    EXPECT_EQ(antiAlias, 0);
}

TEST(DriverChecks, TooFewSamplesOnlyTurnAntiAliasOffWithOneWarning) {
    // Both 0 and 2 samples fall short of the 4 that completeDriver offers. The shortfall is a
    // warning rather than an error and switches anti-alias off.
    for (int32_t samples : {0, 2}) {
        ContinuableErrors continuable;
        antiAlias = 1;
        DriverFacts facts = completeDriver();
        facts.maxSamples = samples;
        checkDriverFacts(facts);
        ASSERT_EQ(recordedMessages().size(), 1u);
        EXPECT_EQ(recordedMessages()[0].text,
                  "Your display adapter does not support GL_ARB_multisample, FSAA is disabled");
        EXPECT_EQ(recordedMessages()[0].icon, MessageIcon::Warning);
        EXPECT_EQ(antiAlias, 0);
    }
}

TEST(DriverChecks, MultisamplingIsNotAskedForWithoutAntiAlias) {
    ContinuableErrors continuable;
    antiAlias = 0;
    DriverFacts facts = completeDriver();
    facts.maxSamples = 0;
    checkDriverFacts(facts);
    EXPECT_TRUE(recordedMessages().empty());
}

TEST(DriverChecks, NoFormatChoiceEntryPointTurnsAntiAliasOffWithAWarning) {
    ContinuableErrors continuable;
    antiAlias = 1;
    DriverFacts facts = completeDriver();
    // A missing format-choice entry point costs only anti-aliasing: one warning, and antiAlias is
    // set to 0.
    facts.hasChoosePixelFormat = false;
    checkDriverFacts(facts);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "Error fetching address for wglChoosePixelFormatARB");
    EXPECT_EQ(recordedMessages()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(antiAlias, 0);
}

// The facts of the context the test opens, as the show reads them.
TEST(DriverChecks, TheTestContextIsACompleteDriver) {
    openTestGlContext(64, 64);
    const DriverFacts facts = readCurrentDriverFacts();
    EXPECT_GE(facts.majorVersion * 10 + facts.minorVersion, 33);
    EXPECT_TRUE(facts.coreProfile);
    EXPECT_GE(facts.textureUnits, 4);
    // At least 4 samples, so the anti-aliased cases elsewhere can run on this context.
    EXPECT_GE(facts.maxSamples, 4);
}

TEST(DriverChecksDeathTest, AMissingRequirementEndsTheProgramWithStatusOne) {
    unsetenv("FUCK_TRESK");
    DriverFacts facts = completeDriver();
    facts.coreProfile = false;
    // EXPECT_EXIT runs the check in a child process. With no ContinuableErrors in scope, the fatal
    // profile failure exits with status 1, and the empty pattern accepts any output.
    EXPECT_EXIT(checkDriverFacts(facts), testing::ExitedWithCode(1), "");
}
} // namespace
