// The setup dialog's content and answer, with the platform's dialog scripted: what the shell
// shows (caption, logo, mode lines, shapes, Fullscreen checked) and what each way of leaving it
// writes or reports. The desktop's GTK dialog and the page's form both sit behind this call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message_box_recorder.h"
#include "platform/setup_dialog.h"
#include "platform/video.h"
#include "shell/app.h"
#include "shell/setup.h"
#include "shell/setup_choices.h"

namespace {
// What the scripted dialog is, answers, and saw.
struct ScriptedDialog {
    // When false, platformSetupDialogAvailable reports no display, and runSetupDialog is expected
    // to show one fatal message and never reach platformRunSetupDialog.
    bool available = true;
    // When false, the shell is expected to show no mode lines and to take mode number 0 on Run,
    // whatever mode the answer holds.
    bool hasModes = true;
    SetupDialogAnswer answer{};
    // Counts entries into platformRunSetupDialog, so a test can check that the dialog was shown
    // exactly once, or not at all.
    int calls = 0;
    std::string caption;
    int32_t logoWidth = 0, logoHeight = 0;
    std::vector<std::string> modeTexts;
    std::vector<int32_t> modeItems;
    std::vector<std::string> shapes;
    bool fullscreenChecked = false;
};
// Single shared script that the platform hooks below read and write; SetUp resets it, so no answer
// or record carries over between tests.
ScriptedDialog script;
} // namespace

bool platformSetupDialogAvailable() {
    return script.available;
}

bool platformHasDisplayModes() {
    return script.hasModes;
}

// Always answers false and leaves both outputs untouched.
bool platformStartRequest(float*, bool*) {
    return false;
}

// Copies everything shown into strings and vectors the script owns, then hands back the scripted
// answer; modeTexts and modeItems are both read with modeCount, and shapes with shapeCount.
void platformRunSetupDialog(const SetupDialogContent& content, SetupDialogAnswer* answer) {
    ++script.calls;
    script.caption = content.caption;
    script.logoWidth = content.logoWidth;
    script.logoHeight = content.logoHeight;
    script.modeTexts.assign(content.modeTexts, content.modeTexts + content.modeCount);
    script.modeItems.assign(content.modeItems, content.modeItems + content.modeCount);
    script.shapes.assign(content.shapeTexts, content.shapeTexts + content.shapeCount);
    script.fullscreenChecked = content.fullscreenChecked;
    *answer = script.answer;
}

namespace {
class SetupDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        script = ScriptedDialog{};
        // Values no answer writes, so that what was written shows.
        fullscreen = 7;
        loopMusic = 7;
        antiAlias = 7;
        displayModeIndex = 77;
        aspectRatio = 7.0f;
        viewportFraction = 7.0f;
        // The first test reads the display's modes itself to compare with the dialog's lines; a
        // failed init stops the test with the platform's error text.
        ASSERT_TRUE(platformInitVideo()) << platformVideoError();
    }

    // Builds an answer that chooses Run with both a mode and a shape selected; run(3, 1) makes the
    // shell write mode 3 and the 16:10 shape, as RunWritesTheChoices shows.
    static SetupDialogAnswer run(int32_t modeItem, int32_t shapeItem) {
        return SetupDialogAnswer{true, false, true, true, true, modeItem, true, shapeItem};
    }
};

TEST_F(SetupDialogTest, ShowsTheCaptionLogoShapesAndTheListedModes) {
    // Leaving without Run, so only what the dialog was shown matters here.
    script.answer.run = false;
    runSetupDialog();
    ASSERT_EQ(script.calls, 1);
    EXPECT_EQ(script.caption, "Vaskorine");
    EXPECT_EQ(script.logoWidth, 320);
    EXPECT_EQ(script.logoHeight, 100);
    EXPECT_EQ(script.shapes, (std::vector<std::string>{"4:3", "16:10", "16:9"}));
    EXPECT_TRUE(script.fullscreenChecked);

    static DisplayMode modes[kMaxDisplayModes];
    static ModeLine lines[kMaxDisplayModes];
    // Rebuilds the mode lines from the display's own modes, so the dialog must show exactly these
    // texts with these mode numbers, in the same order.
    const int32_t count =
        listDisplayModes(modes, readDisplayModes(modes, kMaxDisplayModes), lines, kMaxDisplayModes);
    ASSERT_GT(count, 0);
    ASSERT_EQ(script.modeTexts.size(), static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(script.modeTexts[i], lines[i].text);
        EXPECT_EQ(script.modeItems[i], lines[i].modeNumber);
    }
}

TEST_F(SetupDialogTest, RunWritesTheChoices) {
    script.answer = run(3, 1);
    EXPECT_EQ(runSetupDialog(), kDialogRun);
    EXPECT_EQ(fullscreen, 0);
    EXPECT_EQ(loopMusic, 1);
    EXPECT_EQ(antiAlias, 1);
    EXPECT_EQ(displayModeIndex, 3);
    // Shape item 1 is the second shape, 16:10, so the aspect is 16 / 10 = 1.6, and the viewport
    // fraction becomes 0.9.
    EXPECT_EQ(aspectRatio, 1.6f);
    EXPECT_EQ(viewportFraction, 0.9f);
}

TEST_F(SetupDialogTest, LeavingAnyOtherWayWritesNothing) {
    script.answer = run(3, 1);
    // Same choices as the Run case, but without Run; every sentinel must stay as SetUp left it.
    script.answer.run = false;
    EXPECT_EQ(runSetupDialog(), kDialogExit);
    EXPECT_EQ(fullscreen, 7);
    EXPECT_EQ(displayModeIndex, 77);
    EXPECT_EQ(aspectRatio, 7.0f);
}

TEST_F(SetupDialogTest, RunWithoutASelectedLineIsFatal) {
    struct Case {
        bool modeSelected;
        bool shapeSelected;
        std::vector<std::string> messages;
    };
    // Each missing selection has its own message; with both missing, both are shown, the mode's
    // message first.
    const Case cases[] = {
        {false, true, {"Error 7678"}},
        {true, false, {"Error 9822"}},
        {false, false, {"Error 7678", "Error 9822"}},
    };
    for (const Case& c : cases) {
        ContinuableErrors continuable;
        script.answer = run(2, 0);
        script.answer.modeSelected = c.modeSelected;
        script.answer.shapeSelected = c.shapeSelected;
        runSetupDialog();
        // Only the texts are compared, in the order they were shown.
        std::vector<std::string> shown;
        for (const RecordedMessage& message : recordedMessages())
            shown.push_back(message.text);
        EXPECT_EQ(shown, c.messages) << "mode selected " << c.modeSelected << ", shape selected "
                                     << c.shapeSelected;
    }
}

// A browser shows in its own window: no mode list, and Run takes mode number 0.
TEST_F(SetupDialogTest, WithoutDisplayModesThereIsNoListAndModeZero) {
    ContinuableErrors continuable;
    script.hasModes = false;
    // With no modes the answer's mode 5 is ignored; shape 2 is 16:9, giving an aspect of 16 / 9
    // and a viewport fraction of 1.0.
    script.answer = run(5, 2);
    script.answer.modeSelected = false;
    EXPECT_EQ(runSetupDialog(), kDialogRun);
    EXPECT_TRUE(script.modeTexts.empty());
    EXPECT_TRUE(recordedMessages().empty());
    EXPECT_EQ(displayModeIndex, 0);
    EXPECT_EQ(aspectRatio, 16.0f / 9.0f);
    EXPECT_EQ(viewportFraction, 1.0f);
}

TEST_F(SetupDialogTest, NoDisplayIsFatalBeforeTheDialog) {
    ContinuableErrors continuable;
    script.available = false;
    EXPECT_EQ(runSetupDialog(), kDialogExit);
    // The display check comes before the dialog, so the dialog is never entered.
    EXPECT_EQ(script.calls, 0);
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "The setup dialog needs a display, and none could be opened");
}
} // namespace
