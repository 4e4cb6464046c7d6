// Fatal errors and warnings: what reaches the message box, and when the caller continues.
#include <gtest/gtest.h>

#include <string>

#include "message_box_recorder.h"
#include "shell/app.h"

// fatalErrorf formats printf-style, records the text with the Error icon, and returns to the
// caller because the scope is continuable.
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

// A 20000-character text is cut to exactly 7999 characters rather than refused.
TEST(ErrorReporting, OverlongFormattedMessageIsTruncated) {
    ContinuableErrors continuable;
    std::string longText(20000, 'x');
    fatalErrorf("%s", longText.c_str());
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text.size(), 7999u);
}

// Outside a continuable scope fatalError ends the process with status 1; the empty pattern accepts
// any standard error output.
TEST(ErrorReportingDeathTest, FatalErrorExitsWithFailureStatus) {
    unsetenv("FUCK_TRESK");
    EXPECT_EXIT(fatalError("Your display adapter does not support GL_ARB_shadow"), testing::ExitedWithCode(1),
                "");
}
