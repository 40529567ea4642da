// Opening time of the settings dialog against a reference program, measured the same way in the
// same run: with the program's main window up, post it the settings menu command (WM_COMMAND with
// the menu id), poll until a visible top-level window of the program with the dialog's title
// exists and answers a message (SendMessageTimeout with WM_NULL); then close it (WM_CLOSE, which
// the dialog takes as Cancel) and wait until it is gone. The two programs take turns (A B B A ...).
// Also the cost of the font list the dialog fills: EnumFontFamiliesExW over all character sets,
// timed here in the benchmark's own process.
//
// Options:
//   --a-name N --a-exe PATH --a-class C    program A (its main window's class)
//   --b-name N --b-exe PATH --b-class C    reference B
//   --title-hex H      the dialog's title as code page 932 hex (default クォーリンの設定)
//   --command ID       the menu command id (default 112)
//   --runs N           starts of each program (default 4), --opens N openings per start (default 5)
//   --timeout-ms MS    limit for one start or one opening (default 20000)
// Output: one line per opening, then the medians, the ratio A/B and the font list figures. Exit
// code 0 when every opening was measured, 1 otherwise.
#include "bench_common.h"

#include <set>

using bench::Print;

namespace {

struct Program {
    std::string name;
    std::wstring exe, cls;
    std::vector<double> openMs;
    int failures = 0;
};

struct Search {
    DWORD pid;
    const std::wstring* title;
    HWND found;
};

HWND FindDialog(DWORD pid, const std::wstring& title) {
    Search s = {pid, &title, nullptr};
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner != s->pid || !IsWindowVisible(h)) return TRUE;
            if (bench::TextOf(h) != *s->title) return TRUE;
            s->found = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

bool RunProgram(Program& p, const std::wstring& title, UINT command, int opens, DWORD timeoutMs,
                bool record) {
    bench::Process proc;
    if (!bench::Start(p.exe, L"", proc)) return false;
    const double deadline = bench::NowUs() + timeoutMs * 1000.0;
    HWND main = nullptr;
    while (!main && bench::NowUs() < deadline) {
        main = bench::FindProcessWindow(p.cls.c_str(), proc.pid);
        if (!main) Sleep(1);
    }
    DWORD_PTR r = 0;
    if (!main || !SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &r)) {
        fprintf(stderr, "bench_dialog: %s: no main window\n", p.name.c_str());
        bench::Stop(proc, main, 2000);
        return false;
    }
    Sleep(300);  // the first activation's work is over
    bool ok = true;
    for (int i = 0; i < opens && ok; ++i) {
        const double t0 = bench::NowUs();
        PostMessageW(main, WM_COMMAND, command, 0);
        HWND dialog = nullptr;
        const double end = t0 + timeoutMs * 1000.0;
        while (!dialog && bench::NowUs() < end) {
            dialog = FindDialog(proc.pid, title);
            if (!dialog) Sleep(0);
        }
        if (!dialog || !SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &r)) {
            fprintf(stderr, "bench_dialog: %s: the dialog did not open\n", p.name.c_str());
            ok = false;
            break;
        }
        const double ms = (bench::NowUs() - t0) / 1000.0;
        if (record) p.openMs.push_back(ms);
        Print("  %-12s opening %d: shown and answering after %7.1f ms\n", p.name.c_str(), i + 1, ms);
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        while (IsWindow(dialog) && IsWindowVisible(dialog) && bench::NowUs() < end + 5e6) Sleep(1);
        SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &r);
    }
    bench::Stop(proc, main, 5000);
    if (!ok) ++p.failures;
    return ok;
}

int CALLBACK CountFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM faces) {
    reinterpret_cast<std::set<std::wstring>*>(faces)->insert(font->lfFaceName);
    return 1;
}

}  // namespace

int main() {
    bench::Options opt;
    Program a, b;
    a.name = bench::ToUtf8(opt.Get(L"--a-name", L"A"));
    a.exe = bench::ToWindowsPath(opt.Get(L"--a-exe"));
    a.cls = opt.Get(L"--a-class");
    b.name = bench::ToUtf8(opt.Get(L"--b-name", L"B"));
    b.exe = bench::ToWindowsPath(opt.Get(L"--b-exe"));
    b.cls = opt.Get(L"--b-class");
    if (a.exe.empty() || a.cls.empty() || b.exe.empty() || b.cls.empty()) {
        fprintf(stderr, "bench_dialog: --a-exe, --a-class, --b-exe and --b-class are required\n");
        return 64;
    }
    std::wstring title = opt.Text(L"--title");
    if (title.empty()) title = L"\u30AF\u30A9\u30FC\u30EA\u30F3\u306E\u8A2D\u5B9A";
    const UINT command = (UINT)opt.Int(L"--command", 112);
    const int runs = (int)opt.Int(L"--runs", 4);
    const int opens = (int)opt.Int(L"--opens", 5);
    const DWORD timeout = (DWORD)opt.Int(L"--timeout-ms", 20000);

    Print("settings dialog: %d starts of %s and %s, %d openings each, from the menu command until "
          "the dialog is shown and answers\n",
          runs, a.name.c_str(), b.name.c_str(), opens);
    int failed = 0;
    // A warm-up start of each: the files come from the disk cache afterwards.
    if (!RunProgram(a, title, command, 1, timeout, false)) ++failed;
    if (!RunProgram(b, title, command, 1, timeout, false)) ++failed;
    for (int run = 0; run < runs; ++run) {
        Program* first = run % 2 == 0 ? &a : &b;
        Program* second = run % 2 == 0 ? &b : &a;
        if (!RunProgram(*first, title, command, opens, timeout, true)) ++failed;
        if (!RunProgram(*second, title, command, opens, timeout, true)) ++failed;
    }
    const double ma = bench::Median(a.openMs), mb = bench::Median(b.openMs);
    const double ratio = bench::Ratio(ma, mb);
    Print("%-12s median %7.1f ms (min %7.1f, max %7.1f, n=%zu)\n", a.name.c_str(), ma,
          bench::Min(a.openMs), bench::Max(a.openMs), a.openMs.size());
    Print("%-12s median %7.1f ms (min %7.1f, max %7.1f, n=%zu)\n", b.name.c_str(), mb,
          bench::Min(b.openMs), bench::Max(b.openMs), b.openMs.size());
    Print("ratio %s/%s = %.2f (target <= 1.50): %s\n", a.name.c_str(), b.name.c_str(), ratio,
          ratio <= 1.5 ? "within target" : "ABOVE TARGET");

    // The font list: the same enumeration the dialog makes for its font box.
    std::vector<double> fontMs;
    size_t faces = 0;
    for (int i = 0; i < 10; ++i) {
        std::set<std::wstring> names;
        HDC dc = GetDC(nullptr);
        LOGFONTW lf = {};
        lf.lfCharSet = DEFAULT_CHARSET;
        const double t0 = bench::NowUs();
        EnumFontFamiliesExW(dc, &lf, &CountFace, reinterpret_cast<LPARAM>(&names), 0);
        fontMs.push_back((bench::NowUs() - t0) / 1000.0);
        ReleaseDC(nullptr, dc);
        faces = names.size();
    }
    Print("font list: %zu faces, median %.2f ms (min %.2f, max %.2f), %.0f%% of %s's median "
          "opening\n",
          faces, bench::Median(fontMs), bench::Min(fontMs), bench::Max(fontMs),
          ma > 0 ? 100.0 * bench::Median(fontMs) / ma : 0.0, a.name.c_str());
    return failed == 0 && a.failures == 0 && b.failures == 0 ? 0 : 1;
}
