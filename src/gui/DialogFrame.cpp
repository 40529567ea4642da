/*
 * Works out where a dialog opens and how much its frame adds, both by letting
 * AdjustWindowRectForDpi grow a client rectangle to the outer size.
 */
#include "gui/DialogFrame.h"


namespace quorlin {

RECT CentredOnOwnerMonitor(HWND owner, int width96, int height96, DWORD style, DWORD exStyle,
                           int& dpi) {
    dpi = owner ? DpiOfWindow(owner) : SystemDpi();
    RECT frame{0, 0, ScaleForDpi(width96, dpi), ScaleForDpi(height96, dpi)};
    AdjustWindowRectForDpi(frame, style, exStyle, dpi);
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    if (::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &info))
        work = info.rcWork;
    RECT place;
    place.left = work.left + ((work.right - work.left) - w) / 2;
    place.top = work.top + ((work.bottom - work.top) - h) / 2;
    // A window larger than the work area would centre at a negative offset: height 700 in a work
    // area of 600 gives -50, pulled back to its top edge.
    if (place.left < work.left) place.left = work.left;
    if (place.top < work.top) place.top = work.top;
    place.right = place.left + w;
    place.bottom = place.top + h;
    return place;
}

int FrameWidth(DWORD style, DWORD exStyle, int dpi, int& frameHeight) {
    // Starting from an empty client area, what the rectangle grows to is the frame alone.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectForDpi(frame, style, exStyle, dpi);
    frameHeight = frame.bottom - frame.top;
    return frame.right - frame.left;
}

}  // namespace quorlin
