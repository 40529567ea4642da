// The smallest program that shows one window: the reference of the start-up and memory figures.
// One top-level window of class "QuorlinBenchMinimal" and a message loop, nothing else; the
// window has the main window's size and place so the desktop does the same work for both.
#include "bench_common.h"

namespace {

LRESULT CALLBACK WindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int show) {
    const wchar_t* const cls = L"QuorlinBenchMinimal";
    if (!fixture::RegisterWindowClass(inst, cls, WindowProc, COLOR_BTNFACE)) return 2;
    HWND w = CreateWindowExW(0, cls, L"Minimal", WS_OVERLAPPEDWINDOW, 0, 0, 225, 86, nullptr,
                             nullptr, inst, nullptr);
    if (!w) return 2;
    ShowWindow(w, show);
    UpdateWindow(w);
    fixture::RunMessageLoop();
    return 0;
}
