#pragma once

#include <windows.h>

namespace tarnwood {

// The preview's pieces on Windows, for RunPreviewWindow and its tests.

// The window procedure of the preview's child window (class "Velquist"):
// paints the pane on WM_PAINT (PaintPreview), ends the message loop on
// WM_DESTROY; everything else goes to DefWindowProcA.
LRESULT CALLBACK PreviewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Paints the whole pane of `previewWidth` x `previewHeight` pixels into
// `dc`, pixel by pixel with SetPixelV: "preview.ppk" of the install
// directory when the pane is 152 pixels wide, black elsewhere and when the
// picture cannot be read. Reads the picture anew on every call.
void PaintPreview(HDC dc, int previewWidth, int previewHeight);

}
