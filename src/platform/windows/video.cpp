// Display modes, windows with a WGL context, and the full-screen switch, on Win32.
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/video.h"
#include "platform/windows/win32.h"

struct PlatformWindow {
    HWND window;
    HDC deviceContext;
};

extern "C" {
// libepoxy keeps the entry points of each context in per-thread slots, which its DllMain makes.
// Linked into an executable, nothing calls that DllMain, so this layer does, once.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
// Tells libepoxy that another context is current, so that it resolves entry points anew.
void epoxy_handle_external_wglMakeCurrent(void);
}

namespace {
// WGL_ARB_pixel_format, WGL_ARB_multisample and WGL_ARB_create_context(_profile), as the
// extension specifications number them.
constexpr int WGL_DRAW_TO_WINDOW_ARB = 0x2001;
constexpr int WGL_ACCELERATION_ARB = 0x2003;
constexpr int WGL_SUPPORT_OPENGL_ARB = 0x2010;
constexpr int WGL_DOUBLE_BUFFER_ARB = 0x2011;
constexpr int WGL_COLOR_BITS_ARB = 0x2014;
constexpr int WGL_ALPHA_BITS_ARB = 0x201B;
constexpr int WGL_DEPTH_BITS_ARB = 0x2022;
constexpr int WGL_STENCIL_BITS_ARB = 0x2023;
constexpr int WGL_FULL_ACCELERATION_ARB = 0x2027;
constexpr int WGL_SAMPLE_BUFFERS_ARB = 0x2041;
constexpr int WGL_SAMPLES_ARB = 0x2042;
constexpr int WGL_CONTEXT_MAJOR_VERSION_ARB = 0x2091;
constexpr int WGL_CONTEXT_MINOR_VERSION_ARB = 0x2092;
constexpr int WGL_CONTEXT_PROFILE_MASK_ARB = 0x9126;
constexpr int WGL_CONTEXT_CORE_PROFILE_BIT_ARB = 0x0001;

using ChoosePixelFormatArb = BOOL(WINAPI*)(HDC, const int*, const FLOAT*, UINT, int*, UINT*);
using CreateContextAttribsArb = HGLRC(WINAPI*)(HDC, HGLRC, const int*);

ChoosePixelFormatArb choosePixelFormatArb = nullptr;
CreateContextAttribsArb createContextAttribsArb = nullptr;
bool wglEntryPointsLooked = false;

// The mode the display was switched to, for the restore.
bool displaySwitched = false;

void startGlLoader() {
    static bool started = false;
    if (started) return;
    started = true;
    DllMain(GetModuleHandleA(nullptr), DLL_PROCESS_ATTACH, nullptr);
}

bool makeCurrent(HDC deviceContext, HGLRC context) {
    startGlLoader();
    const bool made = wglMakeCurrent(deviceContext, context) != FALSE;
    epoxy_handle_external_wglMakeCurrent();
    return made;
}

// The classic descriptor: colour and depth bits as asked, double-buffered RGBA.
PIXELFORMATDESCRIPTOR classicDescriptor(const GlFormat& format) {
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = static_cast<BYTE>(format.colourBits);
    descriptor.cAlphaBits = static_cast<BYTE>(format.alphaBits);
    descriptor.cDepthBits = static_cast<BYTE>(format.depthBits);
    descriptor.cStencilBits = static_cast<BYTE>(format.stencilBits);
    descriptor.iLayerType = PFD_MAIN_PLANE;
    return descriptor;
}

// The two ARB entry points come from a context; a window that has none yet asks a hidden
// window of its own with a classic context, once.
void lookUpWglEntryPoints(HDC current) {
    if (wglEntryPointsLooked) return;
    HWND hidden = nullptr;
    HDC deviceContext = current;
    HGLRC context = nullptr;
    HGLRC previous = wglGetCurrentContext();
    HDC previousDc = wglGetCurrentDC();
    if (!previous) {
        hidden = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 16, 16, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        if (!hidden) return;
        deviceContext = GetDC(hidden);
        const PIXELFORMATDESCRIPTOR descriptor = classicDescriptor(GlFormat{24, 8, 16, 0, 0, false});
        const int format = ChoosePixelFormat(deviceContext, &descriptor);
        if (format && SetPixelFormat(deviceContext, format, &descriptor))
            context = wglCreateContext(deviceContext);
        if (!context || !makeCurrent(deviceContext, context)) {
            if (context) wglDeleteContext(context);
            ReleaseDC(hidden, deviceContext);
            DestroyWindow(hidden);
            return;
        }
    }
    wglEntryPointsLooked = true;
    choosePixelFormatArb = reinterpret_cast<ChoosePixelFormatArb>(
        reinterpret_cast<void*>(wglGetProcAddress("wglChoosePixelFormatARB")));
    createContextAttribsArb = reinterpret_cast<CreateContextAttribsArb>(
        reinterpret_cast<void*>(wglGetProcAddress("wglCreateContextAttribsARB")));
    if (hidden) {
        makeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
        ReleaseDC(hidden, deviceContext);
        DestroyWindow(hidden);
        if (previous) makeCurrent(previousDc, previous);
    }
}

// The pixel format the request names: the classic choice for a request that accepts any
// format, the ARB choice by attributes (multisampling among them) for an accelerated one.
bool setPixelFormat(HDC deviceContext, const GlFormat& format) {
    const PIXELFORMATDESCRIPTOR descriptor = classicDescriptor(format);
    int chosen = 0;
    if (!format.accelerated) {
        chosen = ChoosePixelFormat(deviceContext, &descriptor);
    } else {
        lookUpWglEntryPoints(deviceContext);
        if (!choosePixelFormatArb) return false;
        int attributes[32];
        int n = 0;
        const auto add = [&](int name, int value) {
            attributes[n++] = name;
            attributes[n++] = value;
        };
        add(WGL_DRAW_TO_WINDOW_ARB, 1);
        add(WGL_SUPPORT_OPENGL_ARB, 1);
        add(WGL_ACCELERATION_ARB, WGL_FULL_ACCELERATION_ARB);
        add(WGL_COLOR_BITS_ARB, format.colourBits);
        add(WGL_ALPHA_BITS_ARB, format.alphaBits);
        add(WGL_DEPTH_BITS_ARB, format.depthBits);
        add(WGL_STENCIL_BITS_ARB, format.stencilBits);
        add(WGL_DOUBLE_BUFFER_ARB, 1);
        if (format.samples > 0) {
            add(WGL_SAMPLE_BUFFERS_ARB, 1);
            add(WGL_SAMPLES_ARB, format.samples);
        }
        attributes[n] = 0;
        const FLOAT noFloatAttributes[] = {0.0f, 0.0f};
        UINT count = 0;
        if (!choosePixelFormatArb(deviceContext, attributes, noFloatAttributes, 1, &chosen, &count) ||
            count == 0)
            return false;
    }
    return chosen != 0 && SetPixelFormat(deviceContext, chosen, &descriptor);
}

bool modeNumbered(int32_t index, DEVMODEA* mode) {
    if (index < 0) return false;
    *mode = DEVMODEA{};
    mode->dmSize = sizeof *mode;
    return EnumDisplaySettingsA(nullptr, static_cast<DWORD>(index), mode) != FALSE;
}

DisplayChange changeResult(LONG result) {
    switch (result) {
    case DISP_CHANGE_SUCCESSFUL:
        return DisplayChange::Successful;
    case DISP_CHANGE_RESTART:
        return DisplayChange::Restart;
    case DISP_CHANGE_BADFLAGS:
        return DisplayChange::BadFlags;
    case DISP_CHANGE_BADMODE:
        return DisplayChange::BadMode;
    case DISP_CHANGE_NOTUPDATED:
        return DisplayChange::NotUpdated;
    default:
        return DisplayChange::Failed;
    }
}
} // namespace

bool platformInitVideo() {
    return true;
}

const char* platformVideoError() {
    return "no error";
}

bool platformDisplayMode(int32_t index, DisplayMode* mode) {
    DEVMODEA systemMode;
    if (!modeNumbered(index, &systemMode)) return false;
    mode->width = static_cast<int32_t>(systemMode.dmPelsWidth);
    mode->height = static_cast<int32_t>(systemMode.dmPelsHeight);
    mode->bitsPerPixel = static_cast<int32_t>(systemMode.dmBitsPerPel);
    mode->refreshRate = static_cast<int32_t>(systemMode.dmDisplayFrequency);
    std::snprintf(mode->deviceName, sizeof mode->deviceName, "%.*s",
                  static_cast<int>(sizeof systemMode.dmDeviceName),
                  reinterpret_cast<const char*>(systemMode.dmDeviceName));
    return true;
}

DisplayChange platformSwitchDisplayMode(PlatformWindow*, int32_t modeIndex) {
    DEVMODEA mode;
    if (!modeNumbered(modeIndex, &mode)) return DisplayChange::BadMode;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    const DisplayChange result = changeResult(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN));
    if (result == DisplayChange::Successful) displaySwitched = true;
    return result;
}

DisplayChange platformRestoreDisplayMode() {
    if (!displaySwitched) return DisplayChange::Successful;
    displaySwitched = false;
    return changeResult(ChangeDisplaySettingsA(nullptr, 0));
}

PlatformWindow* platformCreateWindow(const WindowRequest& request, bool* noPixelFormat) {
    *noPixelFormat = false;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.style = request.fullscreen ? 0 : CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = showWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(32517));     // IDI_WINLOGO
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); // IDC_ARROW
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = request.className;
    // A class stays registered for the process: the tests open windows of one class again.
    if (!RegisterClassA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;

    DWORD style = WS_POPUP | WS_VISIBLE;
    int x = 0, y = 0, width = request.width, height = request.height;
    if (!request.fullscreen) {
        // The frame around a client area of the mode's size, as this system draws frames.
        style = WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
        RECT frame{0, 0, request.width, request.height};
        AdjustWindowRectEx(&frame, style, FALSE, 0);
        x = request.x;
        y = request.y;
        width = frame.right - frame.left;
        height = frame.bottom - frame.top;
    }
    HWND window = CreateWindowExA(0, request.className, request.title, style, x, y, width, height, nullptr,
                                  nullptr, instance, nullptr);
    if (!window) return nullptr;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    HDC deviceContext = GetDC(window);
    if (!deviceContext || !setPixelFormat(deviceContext, request.format)) {
        *noPixelFormat = deviceContext != nullptr;
        if (deviceContext) ReleaseDC(window, deviceContext);
        destroyingWindowOnPurpose = true;
        DestroyWindow(window);
        destroyingWindowOnPurpose = false;
        return nullptr;
    }
    PlatformWindow* platformWindow = new PlatformWindow{window, deviceContext};
    rememberPlatformWindow(window, platformWindow);
    return platformWindow;
}

void platformDestroyWindow(PlatformWindow* window) {
    if (!window) return;
    if (wglGetCurrentDC() == window->deviceContext) makeCurrent(nullptr, nullptr);
    rememberPlatformWindow(window->window, nullptr);
    ReleaseDC(window->window, window->deviceContext);
    destroyingWindowOnPurpose = true;
    DestroyWindow(window->window);
    destroyingWindowOnPurpose = false;
    delete window;
}

void platformWindowSize(PlatformWindow* window, int32_t* width, int32_t* height) {
    RECT client{};
    GetClientRect(window->window, &client);
    *width = client.right - client.left;
    *height = client.bottom - client.top;
}

PlatformContext* platformCreateContext(PlatformWindow* window) {
    // A classic context first: the entry point that makes a core context comes from one.
    HGLRC classic = wglCreateContext(window->deviceContext);
    if (!classic) return nullptr;
    if (!makeCurrent(window->deviceContext, classic)) {
        wglDeleteContext(classic);
        return nullptr;
    }
    lookUpWglEntryPoints(window->deviceContext);
    HGLRC core = nullptr;
    if (createContextAttribsArb) {
        const int attributes[] = {WGL_CONTEXT_MAJOR_VERSION_ARB,
                                  3,
                                  WGL_CONTEXT_MINOR_VERSION_ARB,
                                  3,
                                  WGL_CONTEXT_PROFILE_MASK_ARB,
                                  WGL_CONTEXT_CORE_PROFILE_BIT_ARB,
                                  0};
        core = createContextAttribsArb(window->deviceContext, nullptr, attributes);
    }
    // A driver without the core profile keeps the classic context, so that the driver checks
    // can name what it lacks.
    if (!core) return reinterpret_cast<PlatformContext*>(classic);
    makeCurrent(nullptr, nullptr);
    wglDeleteContext(classic);
    if (!makeCurrent(window->deviceContext, core)) {
        wglDeleteContext(core);
        return nullptr;
    }
    return reinterpret_cast<PlatformContext*>(core);
}

bool platformMakeCurrent(PlatformWindow* window, PlatformContext* context) {
    return makeCurrent(window ? window->deviceContext : nullptr, reinterpret_cast<HGLRC>(context));
}

void platformDeleteContext(PlatformContext* context) {
    makeCurrent(nullptr, nullptr);
    wglDeleteContext(reinterpret_cast<HGLRC>(context));
}

void* platformGetProcAddress(const char* name) {
    PROC address = wglGetProcAddress(name);
    // Some drivers answer small numbers instead of null for what they do not have.
    const auto value = reinterpret_cast<intptr_t>(address);
    if (value == 0 || value == 1 || value == 2 || value == 3 || value == -1) {
        // OpenGL 1.1 and the WGL functions come from opengl32 itself.
        address = GetProcAddress(GetModuleHandleA("opengl32.dll"), name);
    }
    return reinterpret_cast<void*>(address);
}

void platformShowCursor(bool visible) {
    // The system counts calls; the cursor shows while the count is not negative.
    static bool hidden = false;
    if (visible == !hidden) return;
    ShowCursor(visible ? TRUE : FALSE);
    hidden = !visible;
}
