// What keeping and putting back the clipboard (RestoreClipboard) adds to a typed search's copy of
// the word: the Win32 port's SetClipboardText alone (the baseline, measured in the same run)
// against ClipboardKeeper::PutWord with keeping and RestoreAfterRun, while another thread's window
// owns contents of text alone, or of text and a 1920 x 1080 image (32 bits), with 16 and 64
// top-level windows open. Console program; prints figures and ratios, passes or fails nothing.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "main/ClipboardKeeper.h"
#include "port/win32/Win32Port.h"

// After the core's headers: their message constants share names with the <windows.h> macros.
#include "port/win32/Win32Api.h"

#include "bench_common.h"

using namespace quorlin;

namespace {

constexpr UINT kSetContents = WM_APP + 1;  // wParam: 1 = with the image
HWND g_owner = nullptr;

bool Put(UINT format, const void* data, size_t size) {
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!g) return false;
    memcpy(GlobalLock(g), data, size);
    GlobalUnlock(g);
    if (SetClipboardData(format, g)) return true;
    GlobalFree(g);
    return false;
}

// The other program's copy: Unicode text, and with `image` a 1920 x 1080 CF_DIB.
void SetContents(HWND owner, bool image) {
    for (int i = 0; i < 100 && !OpenClipboard(owner); ++i) Sleep(5);
    EmptyClipboard();
    const std::wstring text = L"利用者がコピーした文 some copied text";
    Put(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    if (image) {
        BITMAPINFOHEADER h = {};
        h.biSize = sizeof h;
        h.biWidth = 1920;
        h.biHeight = 1080;
        h.biPlanes = 1;
        h.biBitCount = 32;
        h.biCompression = BI_RGB;
        std::string dib(reinterpret_cast<const char*>(&h), sizeof h);
        dib.resize(sizeof h + 1920u * 1080u * 4u, '\x5a');
        Put(CF_DIB, dib.data(), dib.size());
    }
    CloseClipboard();
}

LRESULT CALLBACK OwnerProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kSetContents) {
        SetContents(w, wp != 0);
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

DWORD WINAPI OwnerThread(LPVOID ready) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = L"QuorlinBenchClipboardOwner";
    RegisterClassW(&wc);
    g_owner = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"owner", WS_POPUP, 0, 0, 1, 1,
                              nullptr, nullptr, nullptr, nullptr);
    SetEvent(static_cast<HANDLE>(ready));
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    return 0;
}

// Top-level windows on the desktop besides the benchmark's own.
std::vector<HWND> OpenWindows(int count) {
    std::vector<HWND> windows;
    for (int i = 0; i < count; ++i)
        windows.push_back(CreateWindowExW(0, L"STATIC", L"other window", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                          20 + (i % 16) * 20, 20 + (i / 16) * 20, 200, 120, nullptr,
                                          nullptr, nullptr, nullptr));
    return windows;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CreateThread(nullptr, 0, OwnerThread, ready, 0, nullptr);
    WaitForSingleObject(ready, 10000);
    if (!g_owner) return 1;
    HWND self = CreateWindowExW(0, L"STATIC", L"Quorlin stand-in", WS_POPUP, 0, 0, 1, 1, nullptr,
                                nullptr, nullptr, nullptr);
    const Wnd owner = reinterpret_cast<Wnd>(self);
    Win32Port port;
    const int rounds = 15;
    bench::Print("clipboard: a typed search's copy of the word, %d rounds each (median)\n", rounds);
    bench::Print("%-8s %-16s %12s %14s %7s\n", "windows", "contents", "word ms", "keep+put ms",
                 "ratio");
    std::vector<HWND> others;
    for (int windows : {16, 64}) {
        const std::vector<HWND> more = OpenWindows(windows - static_cast<int>(others.size()));
        others.insert(others.end(), more.begin(), more.end());
        for (int image = 0; image <= 1; ++image) {
            std::vector<double> plain, kept;
            bool restored = true;
            for (int r = 0; r < rounds; ++r) {
                SendMessageW(g_owner, kSetContents, image, 0);
                double t = bench::NowUs();
                port.SetClipboardText(owner, "word");
                plain.push_back((bench::NowUs() - t) / 1000);

                SendMessageW(g_owner, kSetContents, image, 0);
                ClipboardKeeper keeper(port);
                t = bench::NowUs();
                keeper.PutWord(owner, "word", true);
                keeper.RestoreAfterRun(owner, true);
                kept.push_back((bench::NowUs() - t) / 1000);
                std::string text;
                port.GetClipboardText(owner, text);
                restored = restored && text != "word";
            }
            const double a = Median(plain), b = Median(kept);
            bench::Print("%-8d %-16s %12.2f %14.2f %7.2f%s\n", windows,
                         image ? "text + 8 MB DIB" : "text", a, b, a > 0 ? b / a : 0.0,
                         restored ? "" : "  (not put back!)");
        }
    }
    for (HWND w : others) DestroyWindow(w);
    PostMessageW(g_owner, WM_QUIT, 0, 0);
    return 0;
}
