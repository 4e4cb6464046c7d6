// The real program on the X display: the dialog, Enter, the show's window and its GL context,
// Esc, closing, a missing extension and a missing display. Keys go through xdotool; nothing
// waits for a person, and a program that hangs is killed.
#include <gtest/gtest.h>

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/errors.h"
#include "platform/video.h"
#include "shell/setup_choices.h"

extern char** environ;

namespace {
// Mesa told to offer OpenGL 3.0 at most: the show's start-up checks refuse it.
constexpr const char* kOldDriver = "MESA_GL_VERSION_OVERRIDE=3.0";
using Clock = std::chrono::steady_clock;

// Generous: GTK, SDL and llvmpipe start slowly on a busy two-core machine.
constexpr int kWindowSeconds = 30;
constexpr int kExitSeconds = 20;
constexpr int kKeyAttempts = 5;
constexpr int kKeyEffectSeconds = 6; // covers the show's two-second pause before its first event

std::string runCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
    }
    return output;
}

int ignoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

// An X connection of the test's own, for what xdotool cannot tell. A server that resets when
// its last client leaves refuses connections for a moment, so the opening is tried a few times.
Display* openDisplayPatiently() {
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) return display;
        if (!std::getenv("DISPLAY")) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
}

struct XConnection {
    Display* display = openDisplayPatiently();
    XConnection() { XSetErrorHandler(ignoreXErrors); }
    ~XConnection() {
        if (display) XCloseDisplay(display);
    }
};

bool waitUntil(int seconds, const std::function<bool()>& condition) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

class EndToEnd : public testing::Test {
  protected:
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (!errorPath.empty()) std::remove(errorPath.c_str());
    }

    // Starts the program with its standard error in a file; variables named in `unset` are
    // removed from its environment and `extra` ones ("NAME=value") added.
    void start(const std::vector<std::string>& extra, const std::vector<std::string>& unset = {}) {
        errorPath = "end_to_end_" + std::to_string(getpid()) + ".stderr";
        std::vector<std::string> environment;
        for (char** variable = environ; *variable; ++variable) {
            const std::string entry = *variable;
            bool removed = false;
            for (const std::string& name : unset)
                removed = removed || entry.rfind(name + "=", 0) == 0;
            if (!removed) environment.push_back(entry);
        }
        environment.insert(environment.end(), extra.begin(), extra.end());
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char* argv[] = {const_cast<char*>(OSTRAVEL_EXECUTABLE), nullptr};
        ASSERT_EQ(posix_spawn(&pid, OSTRAVEL_EXECUTABLE, &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    bool exited() {
        if (pid <= 0) return true;
        if (waitpid(pid, &status, WNOHANG) != pid) return false;
        pid = -1;
        return true;
    }

    // The exit status, or -1 (after killing the program) when it does not end in time.
    int exitStatus(int seconds) {
        if (!waitUntil(seconds, [this] { return exited(); })) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string standardError() {
        std::ifstream file(errorPath);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // A visible window of the program matching an xdotool search; 0 when none shows in time.
    // Polled rather than waited for with --sync: a search dies on an X error when a window of
    // the program goes away while it looks, as the first window does.
    Window findWindow(const std::string& criteria) {
        const std::string command = "timeout 5 xdotool search --all --onlyvisible --pid " +
                                    std::to_string(pid) + " " + criteria + " 2>/dev/null";
        Window window = 0;
        waitUntil(kWindowSeconds, [&] {
            window = std::strtoul(runCommand(command).c_str(), nullptr, 10);
            return window != 0;
        });
        return window;
    }

    bool viewable(Window window) {
        XWindowAttributes attributes;
        return XGetWindowAttributes(x.display, window, &attributes) && attributes.map_state == IsViewable;
    }

    // Focuses the window and presses the key until the effect shows. Other tests' windows may
    // take the focus when they open, so one press is not always enough.
    bool pressKeyUntil(Window window, const char* key, const std::function<bool()>& effect) {
        for (int attempt = 0; attempt < kKeyAttempts; ++attempt) {
            runCommand("timeout 5 xdotool windowfocus --sync " + std::to_string(window) + " 2>/dev/null");
            runCommand(std::string("timeout 5 xdotool key ") + key + " 2>/dev/null");
            if (waitUntil(kKeyEffectSeconds, effect)) return true;
        }
        return false;
    }

    // What a window manager sends when the viewer closes a window.
    void askToClose(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(x.display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(x.display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(x.display, window, False, NoEventMask, &event);
        XFlush(x.display);
    }

    // Position among the root window's children, bottom first; -1 when not a top-level window.
    int stackingPosition(Window window) {
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        int position = -1;
        if (XQueryTree(x.display, DefaultRootWindow(x.display), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i)
                if (children[i] == window) position = static_cast<int>(i);
            XFree(children);
        }
        return position;
    }

    std::string windowName(Window window) {
        char* name = nullptr;
        std::string text;
        if (XFetchName(x.display, window, &name) && name) {
            text = name;
            XFree(name);
        }
        return text;
    }

    // The dialog up, then Enter: the show's final window (its class is the title).
    Window runFromDialog() {
        const Window dialog = findWindow("--name '^Vaskorine$'");
        EXPECT_NE(dialog, 0u) << "no setup dialog";
        if (!dialog) return 0;
        EXPECT_TRUE(pressKeyUntil(dialog, "Return", [&] { return !viewable(dialog); }))
            << "Enter did not run";
        return findWindow("--class '^QRN-05: ostravel$'");
    }

    XConnection x;
    pid_t pid = -1;
    int status = 0;
    std::string errorPath;
};

TEST_F(EndToEnd, EnterStartsTheShowWithAlphaInItsFramebufferAndEscEndsItWithStatusZero) {
    ASSERT_NE(x.display, nullptr) << "needs an X display";
    start({});
    const Window dialog = findWindow("--name '^Vaskorine$'");
    ASSERT_NE(dialog, 0u) << "no setup dialog";
    // Esc does nothing in the dialog.
    runCommand("timeout 5 xdotool windowfocus --sync " + std::to_string(dialog) + " 2>/dev/null");
    runCommand("timeout 5 xdotool key Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(viewable(dialog));
    EXPECT_FALSE(exited());

    ASSERT_TRUE(pressKeyUntil(dialog, "Return", [&] { return !viewable(dialog); })) << "Enter did not run";
    const Window show = findWindow("--class '^QRN-05: ostravel$'");
    ASSERT_NE(show, 0u) << "no show window";
    EXPECT_EQ(windowName(show), kWindowTitle);

    // Full screen by default, in the mode of the list's first line.
    static DisplayMode modes[kMaxDisplayModes];
    static ModeLine lines[kMaxDisplayModes];
    const int32_t modeCount = readDisplayModes(modes, kMaxDisplayModes);
    ASSERT_GT(listDisplayModes(modes, modeCount, lines, kMaxDisplayModes), 0);
    const DisplayMode& mode = modes[lines[0].modeNumber];
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(x.display, show, &attributes));
    EXPECT_EQ(attributes.width, mode.width);
    EXPECT_EQ(attributes.height, mode.height);

    // The GL framebuffer format of the window's visual, as GLX reports it.
    XVisualInfo wanted{};
    wanted.visualid = XVisualIDFromVisual(attributes.visual);
    int count = 0;
    XVisualInfo* visual = XGetVisualInfo(x.display, VisualIDMask, &wanted, &count);
    ASSERT_NE(visual, nullptr);
    int useGl = 0, alphaBits = 0, depthBits = 0, doubleBuffered = 0;
    glXGetConfig(x.display, visual, GLX_USE_GL, &useGl);
    glXGetConfig(x.display, visual, GLX_ALPHA_SIZE, &alphaBits);
    glXGetConfig(x.display, visual, GLX_DEPTH_SIZE, &depthBits);
    glXGetConfig(x.display, visual, GLX_DOUBLEBUFFER, &doubleBuffered);
    XFree(visual);
    EXPECT_TRUE(useGl);
    EXPECT_GE(alphaBits, 8);
    EXPECT_GE(depthBits, 16);
    EXPECT_TRUE(doubleBuffered);

    ASSERT_TRUE(pressKeyUntil(show, "Escape", [this] { return exited(); })) << "Esc did not end the show";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(standardError(), "");
}

TEST_F(EndToEnd, ClosingTheShowWindowEndsItWithStatusZero) {
    ASSERT_NE(x.display, nullptr) << "needs an X display";
    start({});
    const Window show = runFromDialog();
    ASSERT_NE(show, 0u) << "no show window";
    askToClose(show);
    EXPECT_EQ(exitStatus(kExitSeconds), 0);
    EXPECT_EQ(standardError(), "");
}

TEST_F(EndToEnd, PagingToTheLastPatternsLetsTheMusicEndTheShowWithStatusZero) {
    ASSERT_NE(x.display, nullptr) << "needs an X display";
    start({});
    const Window show = runFromDialog();
    ASSERT_NE(show, 0u) << "no show window";
    // Precalculation and the two-second black frame come before the music; keys pressed
    // earlier have no stream to move.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    // Page Down jumps a pattern at a time; the show is 27 patterns long. Other tests' windows
    // may take the focus, so every press focuses the show first, and presses go on until the
    // music has ended: past the last pattern a jump lands on the end of the music.
    int presses = 0;
    while (!exited() && presses < 120) {
        runCommand("timeout 5 xdotool windowfocus --sync " + std::to_string(show) + " 2>/dev/null");
        runCommand("timeout 5 xdotool key Next 2>/dev/null");
        ++presses;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_GE(presses, 26) << "the show ended before its music";
    EXPECT_EQ(exitStatus(30), 0);
    EXPECT_EQ(standardError(), "");
}

TEST_F(EndToEnd, ClosingTheDialogEndsWithStatusZero) {
    ASSERT_NE(x.display, nullptr) << "needs an X display";
    start({});
    const Window dialog = findWindow("--name '^Vaskorine$'");
    ASSERT_NE(dialog, 0u) << "no setup dialog";
    askToClose(dialog);
    EXPECT_EQ(exitStatus(kExitSeconds), 0);
    EXPECT_EQ(standardError(), "");
}

TEST_F(EndToEnd, ADriverWithoutTheNeededGlStopsWithItsMessageAndStatusOne) {
    ASSERT_NE(x.display, nullptr) << "needs an X display";
    start({kOldDriver});
    const Window dialog = findWindow("--name '^Vaskorine$'");
    ASSERT_NE(dialog, 0u) << "no setup dialog";
    ASSERT_TRUE(pressKeyUntil(dialog, "Return", [&] { return !viewable(dialog); })) << "Enter did not run";

    // The message box: a GTK window of the program, captioned like the show.
    const Window box = findWindow("--classname '^ostravel$'");
    ASSERT_NE(box, 0u) << "no message box";
    EXPECT_EQ(windowName(box), kWindowTitle);
    EXPECT_FALSE(exited()) << "the program did not wait for the box";
    // The checks run on the first window, full screen; the box shows above it.
    const Window first = findWindow("--class '^TRESK$'");
    ASSERT_NE(first, 0u) << "no first window";
    EXPECT_GT(stackingPosition(box), stackingPosition(first));
    ASSERT_TRUE(pressKeyUntil(box, "Return", [this] { return exited(); })) << "the box did not close";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(standardError(),
              "error: Your display adapter does not support OpenGL 3.3 core profile (it offers 3.0)\n");
}

TEST_F(EndToEnd, WithoutADisplayTheReasonGoesToStandardErrorAndNothingWaits) {
    start({}, {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(exitStatus(kExitSeconds), 1);
    EXPECT_EQ(standardError(), "error: The setup dialog needs a display, and none could be opened\n");
}
} // namespace

// Ctrl-C and SIGTERM wherever the program is: it stops promptly with 128 + the signal's number,
// tearing down as Esc does; nothing keeps it waiting.
TEST_F(EndToEnd, StopSignalsEndTheProgramPromptlyWhereverItIs) {
    ASSERT_NE(x.display, nullptr) << "needs an X display";
    const struct {
        const char* where;
        int signal;
    } cases[] = {
        {"the dialog", SIGINT},
        {"a message box", SIGINT},
        {"the show", SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const std::string where = c.where;
        start(where == "a message box" ? std::vector<std::string>{kOldDriver} : std::vector<std::string>{});
        const Window dialog = findWindow("--name '^Vaskorine$'");
        ASSERT_NE(dialog, 0u) << "no setup dialog";
        if (where == "a message box") {
            ASSERT_TRUE(pressKeyUntil(dialog, "Return", [&] { return !viewable(dialog); }));
            ASSERT_NE(findWindow("--classname '^ostravel$'"), 0u) << "no message box";
        } else if (where == "the show") {
            ASSERT_NE(runFromDialog(), 0u) << "no show window";
        }
        ASSERT_FALSE(exited());
        kill(pid, c.signal);
        EXPECT_EQ(exitStatus(kExitSeconds), 128 + c.signal);
    }
}
