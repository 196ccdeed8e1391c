/*
 * Shows the preview picture in the host's pane on Windows. RunPreviewWindow registers a window
 * class, creates a child window the size of the pane's client area, and pumps messages until
 * WM_DESTROY posts a quit. The window procedure reads the size from file-scope variables, since it
 * receives no other context. It repaints the whole picture on every WM_PAINT.
 */
#include "app/player/PreviewWindow.h"

#include "app/player/PreviewWindowWin32.h"
#include "app/runtime/PreviewPixels.h"
#include "platform/RegistryString.h"

#include <cstdint>
#include <vector>

namespace tarnwood {

namespace {

// The host's pane and its client size, taken once when the preview starts.
HWND previewParent = nullptr;
// Client size of the pane at start; the child window and every paint keep this size.
int previewWidth = 0;
int previewHeight = 0;
// The child window while the message loop runs, nullptr before creation and after the loop ends.
HWND previewWindow = nullptr;

}

void PaintPreview(HDC dc, int width, int height)
{
    // The picture is read and converted again on every paint, so a changed file shows on the next
    // WM_PAINT.
    const std::vector<std::uint32_t> pixels = PreviewPixels(width, height, InstallDirectory().Join("preview.ppk"));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t rgb =
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            // Pixels are packed 0xRRGGBB; the RGB macro rebuilds the COLORREF order from the three
            // bytes.
            SetPixelV(dc, x, y, RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
        }
    }
}

LRESULT CALLBACK PreviewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        // The quit message makes GetMessageA return 0, which ends the loop in RunPreviewWindow.
        PostQuitMessage(0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        PaintPreview(dc, previewWidth, previewHeight);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void RunPreviewWindow(unsigned long paneWindow)
{
    // The host's decimal handle is widened through uintptr_t to a pointer-sized HWND.
    previewParent = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(paneWindow));
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = PreviewWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    windowClass.hIconSm = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // The system colour index 1 passed as a brush, as Windows' own classes do.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(1));
    windowClass.lpszClassName = "Velquist";
    if (RegisterClassExA(&windowClass) == 0)
        return;
    RECT client{};
    // A pane that does not exist (any more) gives no rectangle; the child
    // window then cannot be made either, and the preview ends at once.
    if (!GetClientRect(previewParent, &client))
        return;
    previewWidth = client.right - client.left;
    previewHeight = client.bottom - client.top;
    // Placed at 0,0 with the pane's client size, the child covers the whole pane.
    previewWindow = CreateWindowExA(0, "Velquist", "Velquist", WS_CHILD | WS_VISIBLE, 0, 0, previewWidth, previewHeight,
                                    previewParent, nullptr, instance, nullptr);
    if (previewWindow == nullptr)
        return;
    // Sends the first WM_PAINT straight away instead of waiting for it to be queued.
    UpdateWindow(previewWindow);
    MSG message;
    // The loop stops both on 0 (quit) and on -1 (a GetMessageA error).
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    previewWindow = nullptr;
}

}
