/*
 * Draws a hollow black rectangle on screen with a window cut to a ring by a region; the first Show
 * creates it, later ones reshape it, and Hide keeps it for reuse.
 */
#include "gui/DragOutline.h"

namespace quorlin {

namespace {

constexpr wchar_t kOutlineClass[] = L"QuorlinDragOutline";

}  // namespace

void DragOutline::Show(const RECT& r, int dpi) {
    if (!Hwnd()) {
        if (!RegisterWindowClass(kOutlineClass, nullptr, nullptr,
                                 static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))))
            return;
        // Layered and transparent: WindowFromPoint and the mouse pass through it.
        if (!CreateHandle(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_LAYERED |
                              WS_EX_TRANSPARENT,
                          kOutlineClass, "", WS_POPUP | WS_DISABLED, 0, 0, 0, 0, nullptr, nullptr))
            return;
        ::SetLayeredWindowAttributes(Hwnd(), 0, 255, LWA_ALPHA);
    }
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) {
        Hide();
        return;
    }
    const int thick = ScaleForDpi(3, dpi);
    HRGN outer = ::CreateRectRgn(0, 0, w, h);
    // Region coordinates count from the window's own corner, not the screen's. For 200 x 100 and a
    // thickness of 3, taking 3..197 by 3..97 out leaves a ring 3 pixels wide.
    HRGN inner = ::CreateRectRgn(thick, thick, w - thick, h - thick);
    ::CombineRgn(outer, outer, inner, RGN_DIFF);
    ::DeleteObject(inner);
    ::SetWindowRgn(Hwnd(), outer, FALSE);  // the window owns the region now
    ::SetWindowPos(Hwnd(), HWND_TOPMOST, r.left, r.top, w, h,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void DragOutline::Hide() {
    if (Hwnd() && ::IsWindowVisible(Hwnd())) ::ShowWindow(Hwnd(), SW_HIDE);
}

LRESULT DragOutline::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // HTTRANSPARENT passes the hit test on only to windows of the same thread; over other programs
    // the layered, transparent styles do that work.
    if (message == WM_NCHITTEST) return HTTRANSPARENT;
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return Window::HandleMessage(message, wParam, lParam);
}

}  // namespace quorlin
