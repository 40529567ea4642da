// The stand-in dictionary of the wait benchmark (bench_wait): one window with a search box that
// logs, with microsecond stamps, each paste and each Enter once it has handled it:
//
//   <ms> ready hwnd=<search box> main=<top window>
//   <ms> paste text=<box text after the paste>
//   <ms> enter text=<box text>        (after the Enter key-down has been handled)
//
// Options:
//   --title T          window title (default "Bench Stand-in")
//   --log PATH         event log
//   --enter-ms MS      time the stand-in takes to handle an Enter key-down, as a dictionary that
//                      looks the word up before it reads its next message (default 0)
//   --x --y --w --h    outer rectangle of the window (default 300 100 180 120)
//   --ttl SECONDS      end by itself after this time (default 1800)
#include "fixture_common.h"

using fixture::ToUtf8;
using fixture::WindowTextW;

namespace {

fixture::Log g_log;
HWND g_edit = nullptr;
WNDPROC g_editProc = nullptr;
DWORD g_enterMs = 0;

LRESULT CALLBACK EditProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT r = CallWindowProcW(g_editProc, w, msg, wp, lp);
    if (msg == WM_PASTE) {
        g_log.Line("paste text=%s", ToUtf8(WindowTextW(w)).c_str());
    } else if (msg == WM_KEYDOWN && wp == VK_RETURN) {
        if (g_enterMs > 0) Sleep(g_enterMs);
        g_log.Line("enter text=%s", ToUtf8(WindowTextW(w)).c_str());
    }
    return r;
}

LRESULT CALLBACK MainProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_ACTIVATE) {
        if (LOWORD(wp) != WA_INACTIVE && g_edit) SetFocus(g_edit);
        return 0;
    }
    return fixture::MainWindowDefault(g_log, w, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) {
    fixture::Options opt;
    g_log.Open(opt.Get(L"--log"));
    g_log.UseMicroseconds(true);
    g_enterMs = (DWORD)opt.Int(L"--enter-ms", 0);
    const int w = (int)opt.Int(L"--w", 180), h = (int)opt.Int(L"--h", 120);
    HWND main =
        fixture::CreateMainWindow(g_log, inst, L"QuorlinBenchStandin", MainProc, COLOR_BTNFACE, 0,
                                  opt.Get(L"--title", L"Bench Stand-in"), WS_OVERLAPPEDWINDOW,
                                  (int)opt.Int(L"--x", 300), (int)opt.Int(L"--y", 100), w, h);
    if (!main) return 2;
    g_edit = fixture::CreateSearchBox(inst, main, L"Edit", L"", 10, 10, w - 40, 24);
    if (!g_edit) return 2;
    g_editProc = fixture::Subclass(g_edit, EditProc);
    ShowWindow(main, SW_SHOWNORMAL);
    UpdateWindow(main);
    fixture::StartTtl(main, opt.Int(L"--ttl", 1800) * 1000);
    g_log.Line("ready hwnd=%llu main=%llu", fixture::HandleValue(g_edit),
               fixture::HandleValue(main));
    fixture::RunMessageLoop();
    return 0;
}
