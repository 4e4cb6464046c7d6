// Ctrl-C, Ctrl-Break and closing the console, sent to ostravel.exe while the show plays with
// sound: each ends it with 128 + the signal's number the event stands for, as Ctrl-C and SIGTERM
// do on Linux, after the teardown has closed the sound device.
//
// The program is started in this test's own console, as from a command prompt, and answered as
// a viewer would (windowed, Run). Ctrl-C goes through the console itself
// (GenerateConsoleCtrlEvent). Wine's console delivers no other event: it refuses Ctrl-Break, and
// closing its window ends the processes in it without any event. Those two are delivered as
// Windows's console delivers every event: a thread started in the program at CtrlRoutine with the
// event as its argument, which runs the program's console handlers.
//
// Wine traces winmm's calls (WINEDEBUG=trace+winmm) to this test's own standard error, which the
// test command sends to the file named by OSTRAVEL_WINE_TRACE: the test waits there for the
// music to play before stopping the show, and reads there that the device was closed.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "resources/setup_dialog_ids.h"

namespace {
using namespace std::chrono_literals;

// Limits for a loaded machine: they end a test that went wrong, and nothing waits them out.
constexpr auto kStartLimit = 180s;
constexpr auto kExitLimit = 60s;
// waveOut buffers handed to the device before the show counts as playing (about a second).
constexpr int kBuffersPlaying = 20;
constexpr const char* kShowCaption = "QRN-05: ostravel";

// The test itself stays when the console's events reach it.
BOOL WINAPI ignoreEvent(DWORD) {
    return TRUE;
}

std::string wineTrace() {
    const char* path = std::getenv("OSTRAVEL_WINE_TRACE");
    if (!path) return {};
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

int occurrences(const std::string& text, const std::string& word, size_t from = 0) {
    int count = 0;
    for (size_t at = text.find(word, from); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

// A top-level window of the given process, by class (null: any) and title.
HWND windowOf(DWORD process, const char* className, const char* title) {
    for (HWND window = FindWindowExA(nullptr, nullptr, className, title); window;
         window = FindWindowExA(nullptr, window, className, title)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == process && IsWindowVisible(window)) return window;
    }
    return nullptr;
}

template <typename Ready> bool waitFor(std::chrono::seconds limit, Ready ready) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        if (ready()) return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

enum class Delivery { Console, ControlRoutine };

struct StopCase {
    const char* name;
    DWORD event;
    Delivery delivery;
    DWORD status;
};

void PrintTo(const StopCase& stop, std::ostream* out) {
    *out << stop.name;
}

class ConsoleStop : public ::testing::TestWithParam<StopCase> {
  protected:
    static void SetUpTestSuite() {
        // A console of the test's own with a window, as a command prompt has: the one Wine gives
        // a program started from a Unix shell takes no events.
        FreeConsole();
        AllocConsole();
        SetConsoleCtrlHandler(ignoreEvent, TRUE);
    }

    void TearDown() override {
        if (!show.hProcess) return;
        if (WaitForSingleObject(show.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(show.hProcess, 99);
        CloseHandle(show.hProcess);
        CloseHandle(show.hThread);
    }

    // ostravel.exe from the test's folder (the build folder, which holds the pack), in this
    // console, through the dialog with Run, until its music plays.
    void startShow() {
        char folder[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, folder);
        std::string command = std::string("\"") + folder + "\\ostravel.exe\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &show))
            << "ostravel.exe did not start: error " << GetLastError();
        HWND dialog = nullptr;
        ASSERT_TRUE(waitFor(kStartLimit, [&] {
            return (dialog = windowOf(show.dwProcessId, nullptr, "Vaskorine"));
        })) << "no setup dialog";
        const size_t traceBefore = wineTrace().size();
        SendMessageA(GetDlgItem(dialog, SETUP_FULLSCREEN), BM_SETCHECK, BST_UNCHECKED, 0);
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(SETUP_RUN, BN_CLICKED), 0);
        ASSERT_TRUE(waitFor(kStartLimit, [&] {
            const std::string trace = wineTrace();
            const size_t opened = trace.find("waveOutOpen", traceBefore);
            return opened != std::string::npos &&
                   occurrences(trace, "waveOutWrite", opened) >= kBuffersPlaying;
        })) << "the music did not start playing (is the test's standard error in OSTRAVEL_WINE_TRACE?)";
        // The final window's class is named as its caption.
        ASSERT_NE(windowOf(show.dwProcessId, kShowCaption, kShowCaption), nullptr) << "no show window";
    }

    void deliver(const StopCase& stop) {
        if (stop.delivery == Delivery::Console) {
            // Every process of the console, this test too, which ignores it.
            ASSERT_TRUE(GenerateConsoleCtrlEvent(stop.event, 0)) << "error " << GetLastError();
            return;
        }
        // The system libraries lie at the same address in every process of a session, so this
        // process's address of the routine is the program's.
        const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernelbase.dll"), "CtrlRoutine")));
        ASSERT_NE(routine, nullptr);
        HANDLE thread =
            CreateRemoteThread(show.hProcess, nullptr, 0, routine,
                               reinterpret_cast<void*>(static_cast<DWORD_PTR>(stop.event)), 0, nullptr);
        ASSERT_NE(thread, nullptr) << "error " << GetLastError();
        CloseHandle(thread);
    }

    PROCESS_INFORMATION show{};
};

TEST_P(ConsoleStop, EndsTheShowWithItsStatusAfterClosingTheSound) {
    const StopCase& stop = GetParam();
    ASSERT_NO_FATAL_FAILURE(startShow());
    const size_t traceAtStop = wineTrace().size();
    ASSERT_NO_FATAL_FAILURE(deliver(stop));
    ASSERT_EQ(WaitForSingleObject(show.hProcess, std::chrono::milliseconds(kExitLimit).count()),
              WAIT_OBJECT_0)
        << "the show went on";
    DWORD status = 0;
    GetExitCodeProcess(show.hProcess, &status);
    EXPECT_EQ(status, stop.status);
    EXPECT_EQ(occurrences(wineTrace(), "waveOutClose", traceAtStop), 1) << "the sound device was not closed";
}

constexpr int kSigint = 2;
constexpr int kSigterm = 15;

INSTANTIATE_TEST_SUITE_P(
    Events, ConsoleStop,
    ::testing::Values(StopCase{"CtrlC", CTRL_C_EVENT, Delivery::Console, 128 + kSigint},
                      StopCase{"CtrlBreak", CTRL_BREAK_EVENT, Delivery::ControlRoutine, 128 + kSigint},
                      StopCase{"ConsoleClosed", CTRL_CLOSE_EVENT, Delivery::ControlRoutine, 128 + kSigterm}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; });
} // namespace
