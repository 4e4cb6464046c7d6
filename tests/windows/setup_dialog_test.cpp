// The setup dialog from the program's resources: its layout in pixels as its dialog units give
// it, its styles and font, the logo where the procedure paints it, its defaults, and what the
// viewer's answers read back as. The dialog is driven from a thread timer, which its own modal
// loop dispatches, one step per tick so that posted keys are handled between steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/setup_dialog.h"
#include "platform/windows/win32.h"
#include "resources/logo.h"
#include "resources/setup_dialog_ids.h"

namespace {
// The thread timer fires this often, and each firing runs at most one step.
constexpr UINT kStepMilliseconds = 30;

// More lines than the mode list shows at once, so that it scrolls.
const char* const kModeTexts[] = {"WINE: 1280 x 1024, 32 bpp 60 Hz", "WINE: 1024 x 768, 32 bpp 60 Hz",
                                  "WINE: 800 x 600, 32 bpp 60 Hz",   "WINE: 1280 x 960, 32 bpp 60 Hz",
                                  "WINE: 1280 x 800, 32 bpp 60 Hz",  "WINE: 1280 x 720, 32 bpp 60 Hz",
                                  "WINE: 1152 x 864, 32 bpp 60 Hz",  "WINE: 640 x 480, 32 bpp 60 Hz"};
// Item data for kModeTexts, entry for entry. Selecting list index 2 must answer with its data, 7,
// not with the index.
const int32_t kModeItems[] = {0, 3, 7, 8, 9, 10, 12, 15};
// Read back from the list with item data 0, 1 and 2.
const char* const kShapeTexts[] = {"4:3", "16:10", "16:9"};

// Eight mode lines and three shape lines, matching the arrays' lengths.
SetupDialogContent content() {
    return SetupDialogContent{"Vaskorine", logoPixels(), kLogoWidth, kLogoHeight, kLogoRowBytes,
                              kModeTexts,  kModeItems,   8,          kShapeTexts, 3,
                              true};
}

// What a test does at each tick with the open dialog; returns false once it has finished.
using Step = bool (*)(HWND dialog, int tick);
// Set by runDialog and cleared by onTick once a step returns false. A non-null value after the
// dialog ends means the timer is still set.
Step currentStep = nullptr;
// Counts only ticks that found the dialog, and starts again at 0 on each run.
int tickCount = 0;
// The dialog found at the latest tick; each run resets it.
HWND seenDialog = nullptr;

// Only this thread's windows are searched: the dialog runs modally on the calling thread, whose
// loop also dispatches the timer.
HWND findDialog() {
    HWND found = nullptr;
    // The enumeration stops at the first visible window whose caption is "Vaskorine", storing it
    // through the LPARAM.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM result) -> BOOL {
            char text[32];
            if (GetWindowTextA(window, text, sizeof text) && std::string(text) == "Vaskorine" &&
                IsWindowVisible(window)) {
                *reinterpret_cast<HWND*>(result) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// A tick that comes before the dialog exists returns without running a step or counting a tick.
void CALLBACK onTick(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = findDialog();
    if (!dialog) return;
    seenDialog = dialog;
    // The step receives the count before it is incremented, so the first step sees tick 0.
    if (!currentStep(dialog, tickCount++)) {
        // A finished step kills the thread timer, so no later tick calls a cleared currentStep.
        KillTimer(nullptr, timer);
        currentStep = nullptr;
    }
}

// The step runs inside platformRunSetupDialog's call, from the timer messages its modal loop
// dispatches. The answer is read once that call returns.
SetupDialogAnswer runDialog(Step step) {
    currentStep = step;
    tickCount = 0;
    seenDialog = nullptr;
    // With a null window, SetTimer makes a thread timer. Any message loop on this thread, the
    // dialog's included, dispatches it to onTick.
    const UINT_PTR timer = SetTimer(nullptr, 0, kStepMilliseconds, onTick);
    const SetupDialogContent shown = content();
    SetupDialogAnswer answer{};
    platformRunSetupDialog(shown, &answer);
    // If the dialog ended before the step returned false, the timer is still set. Killing it here
    // keeps it from firing during a later run with another step.
    if (currentStep) KillTimer(nullptr, timer);
    return answer;
}

// A control's rectangle in client pixels as the dialog manager makes it from the template: the
// position and the size are each converted from dialog units, then added.
RECT dialogUnits(HWND dialog, int x, int y, int width, int height) {
    // The position is converted as a zero-size rectangle, so only its corner is mapped.
    RECT position{x, y, x, y};
    RECT size{0, 0, width, height};
    MapDialogRect(dialog, &position);
    MapDialogRect(dialog, &size);
    // The size is converted on its own and added to the converted position, matching the
    // template's separate x, y, width and height.
    return RECT{position.left, position.top, position.left + size.right, position.top + size.bottom};
}

// GetWindowRect gives screen coordinates. Its two corner points are mapped into the dialog's
// client area.
RECT clientRectOf(HWND dialog, int id) {
    RECT rect{};
    HWND control = GetDlgItem(dialog, id);
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// BM_CLICK acts like a mouse click: it toggles an auto check box and makes a push button send its
// command.
void click(HWND dialog, int id) {
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// Written by the inspecting step, checked after the dialog has ended.
struct Layout {
    std::string caption;
    LONG style = 0, exStyle = 0;
    RECT client{}, expectedClient{};
    RECT window{};
    std::string fontFace;
    LONG fontHeight = 0;
    int fontExpectedHeight = 0;
    struct Control {
        int id;
        std::string className, text;
        RECT actual, expected;
        LONG style, exStyle;
        // Read for every control but compared only for the shape list.
        LRESULT itemHeight; // list boxes
    };
    std::vector<Control> controls;
    // These start opposite to the expected defaults, so a layout that was never read fails
    // OpensWithTheDefaults.
    bool fullscreenChecked = false, loopChecked = true, antiAliasChecked = true;
    std::vector<std::string> modeLines, shapeLines;
    std::vector<LRESULT> modeData, shapeData;
    // -1 is also what LB_GETCURSEL returns with no selection, so an unread list fails the expected
    // 0.
    LRESULT modeSelection = -1, shapeSelection = -1;
    // -1, not 0, so that a count never taken cannot pass as a perfect match.
    int logoMismatches = -1;
    // 0 is black, which the test requires this pixel not to be.
    COLORREF outsideLogo = 0;
};
Layout layout;

std::string textOf(HWND window) {
    char text[128] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Reads each line and its item data in list order, then the selection index, which is -1 when
// nothing is selected.
void readList(HWND list, std::vector<std::string>* lines, std::vector<LRESULT>* data, LRESULT* selection) {
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[128] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        lines->push_back(text);
        data->push_back(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    }
    *selection = SendMessageA(list, LB_GETCURSEL, 0, 0);
}

// Counts the logo's pixels that the dialog does not show at client (2, 2), above the list boxes:
// they begin at 64 dialog units, below the logo with Windows's own font, over its last black rows
// with a font of smaller base units (Wine's).
int logoMismatches(HWND dialog) {
    RECT list{};
    GetWindowRect(GetDlgItem(dialog, SETUP_MODE_LIST), &list);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&list), 2);
    // Rows below the mode list's top are not compared. With the list's top at client row 100, only
    // 98 logo rows are compared, unless the logo is shorter.
    const int rows = std::min<int>(kLogoHeight, list.top - 2);
    HDC screen = GetDC(dialog);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kLogoWidth;
    // A negative height makes the DIB top-down, so its row 0 is the top row, as in the logo's
    // data.
    info.bmiHeader.biHeight = -kLogoHeight;
    info.bmiHeader.biPlanes = 1;
    // Four bytes per pixel, stored blue, green, red, then one unused byte.
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, copy);
    // The logo-sized area at client (2, 2) is copied into the DIB for comparison.
    BitBlt(memory, 0, 0, kLogoWidth, kLogoHeight, screen, 2, 2, SRCCOPY);
    // The pixel two to the right of the logo's right edge, halfway down its height.
    layout.outsideLogo = GetPixel(screen, 2 + kLogoWidth + 2, 2 + kLogoHeight / 2);
    const uint8_t* shown = static_cast<const uint8_t*>(bits);
    const uint8_t* logo = logoPixels();
    int mismatches = 0;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < kLogoWidth; ++x) {
            const uint8_t* s = shown + 4 * (y * kLogoWidth + x);
            // Logo rows are kLogoRowBytes apart, with three bytes per pixel in red, green, blue
            // order.
            const uint8_t* l = logo + y * kLogoRowBytes + 3 * x;
            // The DIB holds blue, green, red, so s[2] is compared with the logo's first byte.
            if (s[2] != l[0] || s[1] != l[1] || s[0] != l[2]) ++mismatches;
        }
    }
    // The DC's previous bitmap goes back before the copy is deleted, since a bitmap still selected
    // into a DC should not be deleted.
    SelectObject(memory, previous);
    DeleteObject(copy);
    DeleteDC(memory);
    ReleaseDC(dialog, screen);
    return mismatches;
}

void readLayout(HWND dialog) {
    // Fields start over, so a second read does not append to the previous controls or list lines.
    layout = Layout{};
    layout.caption = textOf(dialog);
    layout.style = GetWindowLongA(dialog, GWL_STYLE);
    layout.exStyle = GetWindowLongA(dialog, GWL_EXSTYLE);
    GetClientRect(dialog, &layout.client);
    // The template's client size is 216 x 121 dialog units.
    layout.expectedClient = dialogUnits(dialog, 0, 0, 216, 121);
    GetWindowRect(dialog, &layout.window);
    LOGFONTA font{};
    GetObjectA(reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
    layout.fontFace = font.lfFaceName;
    // A negative lfHeight gives the character height, so its absolute value is what gets compared.
    layout.fontHeight = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
    HDC screen = GetDC(dialog);
    // An 8-point font in pixels: at 96 dpi, MulDiv(8, 96, 72) rounds 10.67 up to 11.
    layout.fontExpectedHeight = MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(dialog, screen);

    struct Placed {
        int id, x, y, width, height;
    };
    // The template's positions and sizes in dialog units, in the order the tests expect.
    const Placed placed[] = {{SETUP_MODE_LIST, 2, 64, 174, 37},   {SETUP_SHAPE_LIST, 180, 64, 34, 37},
                             {SETUP_FULLSCREEN, 6, 105, 44, 15},  {SETUP_LOOP, 54, 105, 30, 15},
                             {SETUP_ANTI_ALIAS, 92, 105, 46, 15}, {SETUP_EXIT, 142, 105, 34, 15},
                             {SETUP_RUN, 180, 105, 34, 15}};
    for (const Placed& p : placed) {
        HWND control = GetDlgItem(dialog, p.id);
        char className[32] = {};
        GetClassNameA(control, className, sizeof className);
        layout.controls.push_back({p.id, className, textOf(control), clientRectOf(dialog, p.id),
                                   dialogUnits(dialog, p.x, p.y, p.width, p.height),
                                   GetWindowLongA(control, GWL_STYLE), GetWindowLongA(control, GWL_EXSTYLE),
                                   SendMessageA(control, LB_GETITEMHEIGHT, 0, 0)});
    }
    layout.fullscreenChecked = IsDlgButtonChecked(dialog, SETUP_FULLSCREEN) == BST_CHECKED;
    layout.loopChecked = IsDlgButtonChecked(dialog, SETUP_LOOP) == BST_CHECKED;
    layout.antiAliasChecked = IsDlgButtonChecked(dialog, SETUP_ANTI_ALIAS) == BST_CHECKED;
    readList(GetDlgItem(dialog, SETUP_MODE_LIST), &layout.modeLines, &layout.modeData, &layout.modeSelection);
    readList(GetDlgItem(dialog, SETUP_SHAPE_LIST), &layout.shapeLines, &layout.shapeData,
             &layout.shapeSelection);
    // Handles any pending paint first, so the screen copy below contains the logo.
    UpdateWindow(dialog);
    layout.logoMismatches = logoMismatches(dialog);
}

// A missing id records a failure and returns a zeroed static Control, so the calling test can go
// on without crashing.
const Layout::Control& control(int id) {
    for (const Layout::Control& c : layout.controls)
        if (c.id == id) return c;
    static Layout::Control none{};
    ADD_FAILURE() << "control " << id << " was not read";
    return none;
}

class SetupDialog : public testing::Test {
  protected:
    // Runs once for the whole suite. Every TEST_F reads `layout` and answerAfterLook from this
    // single opening.
    static void SetUpTestSuite() {
        // Read once: the dialog opened, looked at, then left with Exit.
        answerAfterLook = runDialog([](HWND dialog, int tick) {
            // Ticks 0 and 1 only wait, giving the dialog time to paint before it is read.
            if (tick < 2) return true; // painted
            readLayout(dialog);
            click(dialog, SETUP_EXIT);
            return false;
        });
    }
    static SetupDialogAnswer answerAfterLook;
};
SetupDialogAnswer SetupDialog::answerAfterLook{};

TEST_F(SetupDialog, OpensWithItsCaptionStylesAndFont) {
    EXPECT_EQ(layout.caption, "Vaskorine");
    EXPECT_TRUE(layout.style & WS_CAPTION);
    EXPECT_TRUE(layout.style & WS_VISIBLE);
    EXPECT_FALSE(layout.style & WS_SYSMENU) << "no close box";
    EXPECT_TRUE(layout.exStyle & WS_EX_TOPMOST);
    EXPECT_TRUE(layout.exStyle & WS_EX_TOOLWINDOW);
    EXPECT_EQ(layout.fontFace, "MS Sans Serif");
    // Both heights are in pixels for the screen's vertical dpi.
    EXPECT_EQ(layout.fontHeight, layout.fontExpectedHeight) << "8 points";
    // 216 x 121 dialog units for the client area.
    EXPECT_EQ(layout.client.right, layout.expectedClient.right);
    EXPECT_EQ(layout.client.bottom, layout.expectedClient.bottom);
}

TEST_F(SetupDialog, IsCentredOnTheScreen) {
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // Integer halving can be off by one, hence the tolerance of 1 pixel.
    const int dialogCentreX = (layout.window.left + layout.window.right) / 2;
    const int dialogCentreY = (layout.window.top + layout.window.bottom) / 2;
    EXPECT_NEAR(dialogCentreX, (work.left + work.right) / 2, 1);
    EXPECT_NEAR(dialogCentreY, (work.top + work.bottom) / 2, 1);
}

TEST_F(SetupDialog, PlacesEachControlAtItsDialogUnits) {
    struct Expected {
        int id;
        const char* className;
        const char* text;
    };
    const Expected expected[] = {{SETUP_MODE_LIST, "ListBox", ""},
                                 {SETUP_SHAPE_LIST, "ListBox", ""},
                                 {SETUP_FULLSCREEN, "Button", "Fullscreen"},
                                 {SETUP_LOOP, "Button", "Loop"},
                                 {SETUP_ANTI_ALIAS, "Button", "Anti-alias"},
                                 {SETUP_EXIT, "Button", "Exit"},
                                 {SETUP_RUN, "Button", "Run"}};
    // One entry per placed control; a missing or extra control fails here before the details are
    // checked.
    ASSERT_EQ(layout.controls.size(), std::size(expected));
    for (const Expected& e : expected) {
        const Layout::Control& c = control(e.id);
        SCOPED_TRACE(e.id);
        EXPECT_STRCASEEQ(c.className.c_str(), e.className);
        EXPECT_EQ(c.text, e.text);
        EXPECT_EQ(c.actual.left, c.expected.left);
        EXPECT_EQ(c.actual.top, c.expected.top);
        EXPECT_EQ(c.actual.right, c.expected.right);
        if (e.id == SETUP_SHAPE_LIST) {
            // Without "no integral height" the list shows whole lines only: it may end up to a
            // line short of its template's height.
            EXPECT_LE(c.actual.bottom, c.expected.bottom);
            EXPECT_GT(c.actual.bottom, c.expected.bottom - c.itemHeight);
        } else {
            EXPECT_EQ(c.actual.bottom, c.expected.bottom);
        }
    }
}

TEST_F(SetupDialog, GivesEachControlItsKindAndLook) {
    const Layout::Control& modes = control(SETUP_MODE_LIST);
    // The eight lines are more than the 37-unit list shows, so the scroll bar must be there.
    EXPECT_TRUE(modes.style & WS_VSCROLL) << "shown, with more lines than fit";
    EXPECT_TRUE(modes.style & LBS_HASSTRINGS);
    EXPECT_TRUE(modes.style & LBS_NOINTEGRALHEIGHT);
    EXPECT_FALSE(modes.style & LBS_SORT);
    EXPECT_TRUE(modes.exStyle & WS_EX_CLIENTEDGE);
    const Layout::Control& shapes = control(SETUP_SHAPE_LIST);
    EXPECT_TRUE(shapes.style & LBS_HASSTRINGS);
    EXPECT_FALSE(shapes.style & LBS_SORT);
    EXPECT_TRUE(shapes.exStyle & WS_EX_CLIENTEDGE);
    for (int box : {SETUP_FULLSCREEN, SETUP_LOOP, SETUP_ANTI_ALIAS})
        EXPECT_EQ(control(box).style & BS_TYPEMASK, BS_AUTOCHECKBOX) << box;
    EXPECT_EQ(control(SETUP_EXIT).style & BS_TYPEMASK, BS_PUSHBUTTON);
    // Run is the default push button, which is what makes Enter press it.
    EXPECT_EQ(control(SETUP_RUN).style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_TRUE(control(SETUP_EXIT).style & BS_FLAT);
    EXPECT_TRUE(control(SETUP_RUN).style & BS_FLAT);
}

TEST_F(SetupDialog, PaintsTheLogoAtClientPixelTwoTwo) {
    // Zero means every compared logo pixel matches exactly.
    EXPECT_EQ(layout.logoMismatches, 0);
    // Beside the logo: the dialog's face, not the logo's black.
    EXPECT_NE(layout.outsideLogo, RGB(0, 0, 0));
}

TEST_F(SetupDialog, OpensWithTheDefaults) {
    EXPECT_TRUE(layout.fullscreenChecked);
    EXPECT_FALSE(layout.loopChecked);
    EXPECT_FALSE(layout.antiAliasChecked);
    EXPECT_EQ(layout.modeLines, std::vector<std::string>(std::begin(kModeTexts), std::end(kModeTexts)));
    // The same values as kModeItems, each paired with its line.
    EXPECT_EQ(layout.modeData, (std::vector<LRESULT>{0, 3, 7, 8, 9, 10, 12, 15}));
    // The first line of each list is selected when the dialog opens.
    EXPECT_EQ(layout.modeSelection, 0);
    EXPECT_EQ(layout.shapeLines, (std::vector<std::string>{"4:3", "16:10", "16:9"}));
    EXPECT_EQ(layout.shapeData, (std::vector<LRESULT>{0, 1, 2}));
    EXPECT_EQ(layout.shapeSelection, 0);
    EXPECT_FALSE(answerAfterLook.run) << "left with Exit";
}

TEST_F(SetupDialog, RunReadsTheControlsAsTheViewerLeftThem) {
    // The whole change happens in one tick, then the step ends.
    const SetupDialogAnswer answer = runDialog([](HWND dialog, int) {
        // Full screen starts checked, so this click unchecks it.
        click(dialog, SETUP_FULLSCREEN); // off
        click(dialog, SETUP_LOOP);
        // Index 2 is the third line, whose item data is 7.
        SendDlgItemMessageA(dialog, SETUP_MODE_LIST, LB_SETCURSEL, 2, 0);
        SendDlgItemMessageA(dialog, SETUP_SHAPE_LIST, LB_SETCURSEL, 1, 0);
        click(dialog, SETUP_RUN);
        return false;
    });
    EXPECT_TRUE(answer.run);
    EXPECT_FALSE(answer.fullscreen);
    EXPECT_TRUE(answer.loopMusic);
    // Anti-alias was left alone and stays at its default, off.
    EXPECT_FALSE(answer.antiAlias);
    EXPECT_TRUE(answer.modeSelected);
    EXPECT_EQ(answer.modeItem, 7);
    EXPECT_TRUE(answer.shapeSelected);
    EXPECT_EQ(answer.shapeItem, 1);
}

TEST_F(SetupDialog, RunWithNothingSelectedSaysSo) {
    const SetupDialogAnswer answer = runDialog([](HWND dialog, int) {
        // WPARAM -1 clears a single-selection list's selection.
        SendDlgItemMessageA(dialog, SETUP_MODE_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SendDlgItemMessageA(dialog, SETUP_SHAPE_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        click(dialog, SETUP_ANTI_ALIAS);
        click(dialog, SETUP_RUN);
        return false;
    });
    EXPECT_TRUE(answer.run);
    EXPECT_FALSE(answer.modeSelected);
    EXPECT_FALSE(answer.shapeSelected);
    EXPECT_TRUE(answer.antiAlias);
}

TEST_F(SetupDialog, EscDoesNothingAndEnterIsRun) {
    // Static, because a captureless lambda passed as a plain function pointer cannot capture a
    // local.
    static bool openAfterEsc = false;
    const SetupDialogAnswer answer = runDialog([](HWND dialog, int tick) {
        HWND list = GetDlgItem(dialog, SETUP_MODE_LIST);
        switch (tick) {
        case 0:
            SetFocus(list);
            // A posted key waits in the queue, and the dialog handles it before the next tick
            // runs.
            PostMessageA(list, WM_KEYDOWN, VK_ESCAPE, 0);
            return true;
        case 1:
            // Esc must not have closed the dialog.
            openAfterEsc = IsWindow(dialog) && IsWindowVisible(dialog);
            PostMessageA(list, WM_KEYDOWN, VK_RETURN, 0);
            return true;
        default:
            return false;
        }
    });
    EXPECT_TRUE(openAfterEsc);
    EXPECT_TRUE(answer.run) << "Enter pressed the default button";
    // The shape list still holds its default selection, data 0.
    EXPECT_EQ(answer.shapeItem, 0);
}

TEST_F(SetupDialog, ClosingTheDialogWindowIsExit) {
    const SetupDialogAnswer answer = runDialog([](HWND dialog, int) {
        // Destroying the window ends the dialog without Run.
        DestroyWindow(dialog);
        return false;
    });
    EXPECT_FALSE(answer.run);
}
} // namespace
