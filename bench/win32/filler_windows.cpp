// Other programs' windows on the desktop of a benchmark: COUNT plain top-level windows with a
// caption, shown without taking the activation, in a cascade left of and below the stand-in
// dictionaries' grid, so that they cover neither the senders' window nor a dictionary's box.
// Every call that goes to all top-level windows (a broadcast, an enumeration, an activation that
// walks the stacking order) finds them there, as it finds the windows of a user's other programs.
// All windows belong to the one thread, which answers messages as any idle program does.
//
// Options:
//   --count N      number of windows (default 16)
//   --first K      number of the first window in the titles (default 1): "Bench Filler 0K"
//   --ready PATH   file that receives "ready count=<N>" once every window is shown
//   --ttl SECONDS  end by itself after this time (default 600)
#include "fixture_common.h"

namespace {

LRESULT CALLBACK FillerProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_TIMER:
            if (wp == fixture::kTtlTimer) PostQuitMessage(0);
            return 0;
        case WM_CLOSE:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) {
    fixture::Options opt;
    const int count = (int)opt.Int(L"--count", 16);
    const int first = (int)opt.Int(L"--first", 1);
    const wchar_t* const cls = L"QuorlinBenchFiller";
    if (!fixture::RegisterWindowClass(inst, cls, FillerProc, COLOR_WINDOW)) return 2;
    HWND firstWindow = nullptr;
    for (int i = 0; i < count; ++i) {
        const int n = first + i - 1;
        wchar_t title[64];
        swprintf(title, 64, L"Bench Filler %02d", n + 1);
        // Columns of 16 below the senders' window (0,0 .. 225,86), left of the grid at x 240.
        const int x = (n / 16) * 24 + (n % 4) * 6, y = 110 + (n % 16) * 36;
        HWND w = CreateWindowExW(0, cls, title, WS_OVERLAPPEDWINDOW, x, y, 140, 70, nullptr,
                                 nullptr, inst, nullptr);
        if (!w) return 2;
        if (!firstWindow) firstWindow = w;
        ShowWindow(w, SW_SHOWNOACTIVATE);
    }
    if (firstWindow) fixture::StartTtl(firstWindow, opt.Int(L"--ttl", 600) * 1000);
    fixture::Log ready;
    ready.Open(opt.Get(L"--ready"));
    ready.Line("ready count=%d", count);
    fixture::RunMessageLoop();
    return 0;
}
