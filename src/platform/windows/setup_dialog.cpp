// The setup dialog on Win32: the dialog template and the logo bitmap from the program's
// resources, filled and read by this dialog procedure.
#include "platform/setup_dialog.h"

#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/windows/win32.h"
#include "resources/setup_dialog_ids.h"

namespace {
// Logo position in client pixels.
constexpr int kLogoX = 2, kLogoY = 2;
// How often the open dialog looks for a stop signal.
constexpr UINT kStopPollMilliseconds = 50;
constexpr UINT_PTR kStopPollTimer = 1;

// What failing to fill each shape line is called: adding it, storing its item data.
struct ShapeLineCodes {
    const char* adding;
    const char* storing;
};
constexpr ShapeLineCodes kShapeLineCodes[] = {
    {"Error 7989", "Error 7619"}, {"Error 8661", "Error 6561"}, {"Error 8491", "Error 9914"}};
constexpr int kShapeLineCodeCount = sizeof kShapeLineCodes / sizeof kShapeLineCodes[0];

const SetupDialogContent* content = nullptr;
SetupDialogAnswer* answer = nullptr;

LRESULT sendTo(HWND control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(control, message, wParam, lParam);
}

// Appends a line with its item data; false and the code's message when either step fails.
bool addLine(HWND list, const char* text, int32_t itemData, const char* addingCode, const char* storingCode) {
    const LRESULT line = sendTo(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (line == LB_ERR || line == LB_ERRSPACE) {
        fatalError(addingCode);
        return false;
    }
    if (sendTo(list, LB_SETITEMDATA, static_cast<WPARAM>(line), itemData) == LB_ERR) {
        fatalError(storingCode);
        return false;
    }
    return true;
}

void fillLists(HWND dialog) {
    HWND modes = GetDlgItem(dialog, SETUP_MODE_LIST);
    if (!modes) {
        fatalError("Error 7251");
    } else {
        for (int32_t i = 0; i < content->modeCount; ++i)
            addLine(modes, content->modeTexts[i], content->modeItems[i], "Error 5127", "Error 1189");
        if (content->modeCount > 0 && sendTo(modes, LB_SETCURSEL, 0) == LB_ERR) fatalError("Error 8812");
    }
    HWND shapes = GetDlgItem(dialog, SETUP_SHAPE_LIST);
    if (!shapes) {
        fatalError("Error 6109");
        return;
    }
    for (int32_t i = 0; i < content->shapeCount; ++i) {
        const ShapeLineCodes& codes = kShapeLineCodes[i < kShapeLineCodeCount ? i : kShapeLineCodeCount - 1];
        addLine(shapes, content->shapeTexts[i], i, codes.adding, codes.storing);
    }
    if (sendTo(shapes, LB_SETCURSEL, 0) == LB_ERR) fatalError("Error 1231");
}

void paintLogo(HWND dialog) {
    PAINTSTRUCT paint;
    HDC screen = BeginPaint(dialog, &paint);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP logo = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(SETUP_LOGO_BITMAP));
    if (!logo) {
        fatalError("Error 1299");
    } else {
        HGDIOBJ previous = SelectObject(memory, logo);
        BITMAP size{};
        if (!GetObjectA(logo, sizeof size, &size)) {
            fatalError("Error 8162");
        } else if (!BitBlt(screen, kLogoX, kLogoY, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY)) {
            fatalError("Error 1712");
        }
        SelectObject(memory, previous);
        DeleteObject(logo);
    }
    DeleteDC(memory);
    EndPaint(dialog, &paint);
}

// The item data of a list's selected line: false when no line is selected; the code's message
// when the list is missing or the data cannot be read.
bool selectedItemData(HWND dialog, int control, const char* missingCode, const char* unreadableCode,
                      int32_t* itemData) {
    HWND list = GetDlgItem(dialog, control);
    if (!list) {
        fatalError(missingCode);
        return false;
    }
    const LRESULT line = sendTo(list, LB_GETCURSEL);
    if (line == LB_ERR) return false;
    const LRESULT data = sendTo(list, LB_GETITEMDATA, static_cast<WPARAM>(line));
    if (data == LB_ERR) {
        fatalError(unreadableCode);
        return false;
    }
    *itemData = static_cast<int32_t>(data);
    return true;
}

void pressRun(HWND dialog) {
    answer->fullscreen = IsDlgButtonChecked(dialog, SETUP_FULLSCREEN) == BST_CHECKED;
    answer->loopMusic = IsDlgButtonChecked(dialog, SETUP_LOOP) == BST_CHECKED;
    answer->antiAlias = IsDlgButtonChecked(dialog, SETUP_ANTI_ALIAS) == BST_CHECKED;
    answer->modeSelected =
        selectedItemData(dialog, SETUP_MODE_LIST, "Error 9456", "Error 3256", &answer->modeItem);
    answer->shapeSelected =
        selectedItemData(dialog, SETUP_SHAPE_LIST, "Error 4589", "Error 6123", &answer->shapeItem);
    answer->run = true;
    EndDialog(dialog, 1);
}

INT_PTR CALLBACK setupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        CheckDlgButton(dialog, SETUP_FULLSCREEN, content->fullscreenChecked ? BST_CHECKED : BST_UNCHECKED);
        fillLists(dialog);
        SetTimer(dialog, kStopPollTimer, kStopPollMilliseconds, nullptr);
        return TRUE;
    case WM_PAINT:
        paintLogo(dialog);
        return TRUE;
    case WM_TIMER:
        // Ctrl-C or closing the console leaves the dialog as Exit does; the caller then stops.
        if (wParam == kStopPollTimer && platformStopSignal()) EndDialog(dialog, 0);
        return TRUE;
    case WM_COMMAND:
        // Enter comes as the default button's command; Esc comes as IDCANCEL and does nothing.
        if (LOWORD(wParam) == SETUP_RUN) pressRun(dialog);
        if (LOWORD(wParam) == SETUP_EXIT) EndDialog(dialog, 0);
        return TRUE;
    case WM_DESTROY:
        KillTimer(dialog, kStopPollTimer);
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}
} // namespace

bool platformSetupDialogAvailable() {
    return true;
}

bool platformHasDisplayModes() {
    return true;
}

bool platformStartRequest(float*, bool*) {
    return false;
}

void platformRunSetupDialog(const SetupDialogContent& dialogContent, SetupDialogAnswer* dialogAnswer) {
    *dialogAnswer = SetupDialogAnswer{};
    content = &dialogContent;
    answer = dialogAnswer;
    // The dialog's own caption comes from the template; the program's module holds it.
    const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(SETUP_DIALOG), nullptr,
                                           setupDialogProc, 0);
    if (result != 1) dialogAnswer->run = false;
    content = nullptr;
    answer = nullptr;
}
