/*
 * Opens the test GL context on Windows as a hidden window (never shown) with a WGL context, owned
 * through one file-level unique_ptr. EnsureGlContext keeps the current window when the size
 * matches. Otherwise it destroys the old window first and builds a new one, keeping it only if
 * every step of Open succeeded, so a failed attempt leaves no context open. CloseGlContext
 * destroys the window, which releases the GL context before the device context and the window.
 */
#include "GlTestContext.h"

#include <windows.h>

#include <GL/gl.h>
#include <cstdio>
#include <memory>

namespace tarnwood::test {

namespace {

// Registered on the first Open; a later Open accepts ERROR_CLASS_ALREADY_EXISTS.
constexpr const char* kClassName = "TarnwoodTestGl";

// The hidden window, its device context and its GL context, made current
// while they live. Destroyed in the reverse order of their making.
class HiddenGlWindow {
public:
    HiddenGlWindow(int width, int height) : width(width), height(height) {}
    ~HiddenGlWindow()
    {
        // Each handle is checked because Open may have stopped at any step, leaving the later
        // handles null.
        if (context) {
            wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(context);
        }
        if (deviceContext)
            ReleaseDC(window, deviceContext);
        if (window)
            DestroyWindow(window);
    }
    HiddenGlWindow(const HiddenGlWindow&) = delete;
    HiddenGlWindow& operator=(const HiddenGlWindow&) = delete;

    // False, with the reason printed, when a step fails.
    bool Open()
    {
        const HINSTANCE instance = GetModuleHandleA(nullptr);
        WNDCLASSA windowClass{};
        // CS_OWNDC gives the window a private device context, which the pixel format and GL
        // context stay attached to.
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kClassName;
        if (!RegisterClassA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return Fail("RegisterClass");
        // The client area, not the whole window, is width x height.
        RECT frame{0, 0, width, height};
        // For 64x64 the frame grows by the title bar and borders, so the window is larger than
        // 64x64 while its client area is exactly that size.
        AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
        window = CreateWindowA(kClassName, "Tarnwood test", WS_OVERLAPPEDWINDOW, 0, 0, frame.right - frame.left,
                               frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
        if (!window)
            return Fail("CreateWindow");
        deviceContext = GetDC(window);
        PIXELFORMATDESCRIPTOR wanted{};
        wanted.nSize = sizeof wanted;
        wanted.nVersion = 1;
        wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        wanted.iPixelType = PFD_TYPE_RGBA;
        wanted.cColorBits = 24;
        wanted.cAlphaBits = 8;
        wanted.cDepthBits = 24;
        wanted.iLayerType = PFD_MAIN_PLANE;
        // ChoosePixelFormat returns the closest match, or zero for none. A window's pixel format
        // can be set only once, so each attempt uses a fresh window.
        const int format = ChoosePixelFormat(deviceContext, &wanted);
        if (format == 0 || !SetPixelFormat(deviceContext, format, &wanted))
            return Fail("ChoosePixelFormat/SetPixelFormat");
        context = wglCreateContext(deviceContext);
        if (!context || !wglMakeCurrent(deviceContext, context))
            return Fail("wglCreateContext/wglMakeCurrent");
        // The only GL state changed; everything else stays at OpenGL's defaults.
        glViewport(0, 0, width, height);
        return true;
    }

    int Width() const { return width; }
    int Height() const { return height; }

private:
    // Reports GetLastError for the failed step; any handles made so far are left for the
    // destructor to free.
    static bool Fail(const char* step)
    {
        std::fprintf(stderr, "test GL context: %s failed (error %lu)\n", step, GetLastError());
        return false;
    }

    int width;
    int height;
    HWND window = nullptr;
    HDC deviceContext = nullptr;
    HGLRC context = nullptr;
};

// Null when no context is open; set only after a successful Open.
std::unique_ptr<HiddenGlWindow> open;

}

bool EnsureGlContext(int width, int height)
{
    if (open && open->Width() == width && open->Height() == height)
        return true;
    // The old window goes before the new one is made, so at most one context exists, and after a
    // failure none does.
    open.reset();
    auto made = std::make_unique<HiddenGlWindow>(width, height);
    if (!made->Open())
        return false;
    open = std::move(made);
    return true;
}

void CloseGlContext()
{
    open.reset();
}

}
