// Fatal errors and warnings: what reaches the message box, when the caller continues, and the
// teardown that runs before a failure or a stop signal ends the process.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "message_box_recorder.h"
#include "platform/errors.h"
#include "platform/platform.h"

TEST(ErrorReporting, ContinuableFatalErrorShowsMessageAndReturns) {
    ContinuableErrors continuable;
    fatalErrorf("error opening file: %s", "data/none.jpg");
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "error opening file: data/none.jpg");
    EXPECT_EQ(recordedMessages()[0].icon, MessageIcon::Error);
}

TEST(ErrorReporting, WarningUsesWarningIcon) {
    ContinuableErrors continuable;
    warningf("Error restoring display mode: %s", "DISP_CHANGE_FAILED");
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "Error restoring display mode: DISP_CHANGE_FAILED");
    EXPECT_EQ(recordedMessages()[0].icon, MessageIcon::Warning);
}

TEST(ErrorReporting, OverlongFormattedMessageIsTruncated) {
    ContinuableErrors continuable;
    std::string longText(20000, 'x');
    fatalErrorf("%s", longText.c_str());
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text.size(), 7999u);
}

TEST(ErrorReportingDeathTest, FatalErrorExitsWithFailureStatus) {
    unsetenv("FUCK_TRESK");
    EXPECT_EXIT(fatalError("Your display adapter does not support GL_ARB_shadow"), testing::ExitedWithCode(1),
                "");
}

namespace {
// Stands for the program's teardown: says on standard error that it ran, which a death test sees.
void noteTeardown() {
    std::fprintf(stderr, "teardown ran\n");
}
} // namespace

// What the program registers runs before a failure ends the process, after the message.
TEST(ErrorReportingDeathTest, FatalErrorRunsTheRegisteredTeardownBeforeExiting) {
    unsetenv("FUCK_TRESK");
    EXPECT_EXIT(
        {
            setExitTeardown(noteTeardown);
            fatalError("error opening datafile.dat");
        },
        testing::ExitedWithCode(1), "error opening datafile.dat\nteardown ran");
}

TEST(ErrorReportingDeathTest, ContinuedFatalErrorAndWarningLeaveTheTeardownAlone) {
    EXPECT_EXIT(
        {
            setExitTeardown(noteTeardown);
            setenv("FUCK_TRESK", "1", 1);
            fatalError("error opening datafile.dat");
            warning("Your display adapter does not support GL_ARB_multisample, FSAA is disabled");
            std::fprintf(stderr, "went on\n");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "FSAA is disabled\nwent on");
}

// A stop signal ends the process through the same teardown, with 128 + the signal's number.
TEST(ErrorReportingDeathTest, StopSignalRunsTheTeardownAndExitsWithTheSignalsStatus) {
    EXPECT_EXIT(
        {
            platformCatchStopSignals();
            setExitTeardown(noteTeardown);
            stopIfSignalled();
            std::fprintf(stderr, "no signal yet\n");
            std::raise(SIGTERM);
            stopIfSignalled();
            std::exit(0);
        },
        testing::ExitedWithCode(143), "no signal yet\nteardown ran");
}
