#include "app/runtime/Display.h"

#include "app/runtime/InputEvent.h"
#include "app/runtime/SceneWindowWin32.h"

#include <windows.h>

#include <GL/gl.h>
#include <GL/wglext.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif
#ifndef GL_SAMPLES
#define GL_SAMPLES 0x80A9
#endif

namespace tarnwood {

namespace {

constexpr const char* kSceneWindowClass = "TarnwoodScene";

// The one scene surface of the process: Windows' window, its device
// context and the GL context on it.
struct SceneSurface {
    HWND window = nullptr;
    HDC deviceContext = nullptr;
    HGLRC glContext = nullptr;
    PFNWGLSWAPINTERVALEXTPROC swapInterval = nullptr;
};
SceneSurface surface;
std::atomic<bool> closeRequested{false};
POINT lastPointer{-1, -1};

std::string LastErrorText()
{
    const DWORD error = GetLastError();
    char* text = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                            | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = length > 0 && text != nullptr ? std::string(text, length) : "error " + std::to_string(error);
    if (text != nullptr)
        LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == '.'))
        result.pop_back();
    return result;
}

void ReleaseSurface()
{
    if (surface.glContext != nullptr) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(surface.glContext);
    }
    if (surface.deviceContext != nullptr)
        ReleaseDC(surface.window, surface.deviceContext);
    if (surface.window != nullptr)
        DestroyWindow(surface.window);
    surface = SceneSurface{};
}

[[noreturn]] void Fail(const char* what, const std::string& reason)
{
    std::fprintf(stderr, "%s: %s\n", what, reason.c_str());
    ReleaseSurface();
    std::exit(1);
}

LRESULT CALLBACK SceneWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // Not DefWindowProc's DestroyWindow: the loop ends the run, and the
        // display's teardown closes the window after the scene.
        RequestSceneWindowClose();
        return 0;
    case WM_ENDSESSION:
        if (wParam != 0)
            RequestSceneWindowClose();
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(nullptr);
            return TRUE;
        }
        break;
    case WM_ERASEBKGND:
        return 1;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterSceneClass(HINSTANCE instance)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = SceneWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = nullptr;
    windowClass.lpszClassName = kSceneWindowClass;
    return RegisterClassExA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

PIXELFORMATDESCRIPTOR PlainFormat()
{
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cRedBits = 8;
    format.cGreenBits = 8;
    format.cBlueBits = 8;
    format.cDepthBits = 24;
    format.iLayerType = PFD_MAIN_PLANE;
    return format;
}

// wglChoosePixelFormatARB is a function of a GL context: it is looked up
// through a throwaway window and context, since a window's pixel format
// can be set only once. Null where the driver lacks it.
PFNWGLCHOOSEPIXELFORMATARBPROC LookUpChoosePixelFormat(HINSTANCE instance)
{
    HWND probe = CreateWindowExA(0, kSceneWindowClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    if (probe == nullptr)
        return nullptr;
    PFNWGLCHOOSEPIXELFORMATARBPROC choose = nullptr;
    HDC dc = GetDC(probe);
    const PIXELFORMATDESCRIPTOR plain = PlainFormat();
    const int index = ChoosePixelFormat(dc, &plain);
    if (index != 0 && SetPixelFormat(dc, index, &plain)) {
        if (HGLRC context = wglCreateContext(dc)) {
            if (wglMakeCurrent(dc, context))
                choose = reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(
                    reinterpret_cast<void*>(wglGetProcAddress("wglChoosePixelFormatARB")));
            wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(context);
        }
    }
    ReleaseDC(probe, dc);
    DestroyWindow(probe);
    return choose;
}

// A double-buffered RGBA format with a 24-bit depth buffer and 4 samples on
// an accelerated driver, as the Linux build asks SDL for; 0 where there is none.
int MultisampledFormat(HDC dc, PFNWGLCHOOSEPIXELFORMATARBPROC choose)
{
    if (choose == nullptr)
        return 0;
    const int attributes[] = {WGL_DRAW_TO_WINDOW_ARB,
                              GL_TRUE,
                              WGL_SUPPORT_OPENGL_ARB,
                              GL_TRUE,
                              WGL_DOUBLE_BUFFER_ARB,
                              GL_TRUE,
                              WGL_PIXEL_TYPE_ARB,
                              WGL_TYPE_RGBA_ARB,
                              WGL_RED_BITS_ARB,
                              8,
                              WGL_GREEN_BITS_ARB,
                              8,
                              WGL_BLUE_BITS_ARB,
                              8,
                              WGL_DEPTH_BITS_ARB,
                              24,
                              WGL_ACCELERATION_ARB,
                              WGL_FULL_ACCELERATION_ARB,
                              WGL_SAMPLE_BUFFERS_ARB,
                              1,
                              WGL_SAMPLES_ARB,
                              4,
                              0};
    int index = 0;
    UINT found = 0;
    if (!choose(dc, attributes, nullptr, 1, &index, &found) || found == 0)
        return 0;
    return index;
}

}

bool SceneWindowCloseRequested()
{
    return closeRequested.load();
}

void RequestSceneWindowClose()
{
    closeRequested.store(true);
}

POINT& LastPointerPosition()
{
    return lastPointer;
}

Display::Display(int w, int h, int d, const DisplayOptions& options)
{
    // The clock of the frames starts with the surface, as SDL's does.
    TicksSinceStart();
    if (options.hostWindow != 0)
        Fail("Video initialization failed",
             "drawing into another program's window is for X11 hosts; on Windows the host starts /s or /p");
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!RegisterSceneClass(instance))
        Fail("Video initialization failed", LastErrorText());
    const PFNWGLCHOOSEPIXELFORMATARBPROC choose = options.smoothEdges != SmoothEdges::Never
        ? LookUpChoosePixelFormat(instance)
        : nullptr;
    ChooseSize(w, h, d);
    if (options.videoStarted)
        options.videoStarted();

    // Full screen is a topmost window over the whole primary monitor; a mode
    // smaller than the screen is drawn in the middle at the screen's own
    // resolution, scaled to cover it and keeping its proportions, with black
    // bars where they differ (the picture of the Linux build's scaled
    // surface). The desktop's own mode is never changed.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const bool fullScreen = options.fullScreen;
    RECT frame{0, 0, width, height};
    DWORD style = WS_POPUP | WS_VISIBLE;
    DWORD extendedStyle = 0;
    if (fullScreen) {
        frame = {0, 0, screenWidth, screenHeight};
        extendedStyle = WS_EX_TOPMOST;
    } else {
        style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        AdjustWindowRectEx(&frame, style, FALSE, extendedStyle);
    }
    surface.window = CreateWindowExA(extendedStyle, kSceneWindowClass, "Tarnwood", style, fullScreen ? 0 : CW_USEDEFAULT,
                                     fullScreen ? 0 : CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                     nullptr, nullptr, instance, nullptr);
    if (surface.window == nullptr)
        Fail("Video initialization failed", LastErrorText());
    surface.deviceContext = GetDC(surface.window);

    int format = MultisampledFormat(surface.deviceContext, choose);
    const bool multisampled = format != 0;
    PIXELFORMATDESCRIPTOR described = PlainFormat();
    if (!multisampled)
        format = ChoosePixelFormat(surface.deviceContext, &described);
    else
        DescribePixelFormat(surface.deviceContext, format, sizeof described, &described);
    if (format == 0 || !SetPixelFormat(surface.deviceContext, format, &described))
        Fail("Video mode set failed", LastErrorText());
    surface.glContext = wglCreateContext(surface.deviceContext);
    if (surface.glContext == nullptr || !wglMakeCurrent(surface.deviceContext, surface.glContext))
        Fail("Video mode set failed", LastErrorText());
    // Swaps wait for vertical blank where the driver allows it.
    surface.swapInterval = reinterpret_cast<PFNWGLSWAPINTERVALEXTPROC>(
        reinterpret_cast<void*>(wglGetProcAddress("wglSwapIntervalEXT")));
    if (surface.swapInterval != nullptr)
        surface.swapInterval(1);
    // A driver may hand out the multisampled format without the samples
    // (Wine 10 on an X server that has no multisampled visuals): multisampling
    // is switched on only where the surface has them.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    if (multisampled && samples > 0)
        glEnable(GL_MULTISAMPLE);

    if (fullScreen) {
        ShowCursor(FALSE);
        SetForegroundWindow(surface.window);
    }
    // The pointer where it is now is no motion, wherever Windows reports it.
    GetCursorPos(&lastPointer);
    ScreenToClient(surface.window, &lastPointer);
    UpdateWindow(surface.window);

    SetGlState();
    Resize(width, height);
    if (fullScreen) {
        // The mode's picture, scaled to cover the screen.
        const double scale = std::min(static_cast<double>(screenWidth) / width, static_cast<double>(screenHeight) / height);
        const int shownWidth = static_cast<int>(width * scale + 0.5);
        const int shownHeight = static_cast<int>(height * scale + 0.5);
        glViewport((screenWidth - shownWidth) / 2, (screenHeight - shownHeight) / 2, shownWidth, shownHeight);
    }
}

void Display::ChooseSize(int w, int h, int d)
{
    if (w == 0 && h == 0 && d == 0) {
        width = GetSystemMetrics(SM_CXSCREEN);
        height = GetSystemMetrics(SM_CYSCREEN);
        HDC screen = GetDC(nullptr);
        depth = GetDeviceCaps(screen, BITSPIXEL);
        ReleaseDC(nullptr, screen);
    } else {
        width = w;
        height = h;
        depth = d;
    }
}

Display::~Display()
{
    smoothed.reset();
    ReleaseSurface();
}

void Display::SwapBuffers()
{
    ::SwapBuffers(surface.deviceContext);
}

}
