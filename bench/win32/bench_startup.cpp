// Start-up time and memory of a program against a reference program, measured the same way in
// the same run: start the process, poll until its main window exists (FindWindow by class,
// owned by the new process) and answers a message (SendMessageTimeout with WM_NULL). After a
// settling time the process's working set and private bytes are read (GetProcessMemoryInfo);
// then the window is closed and the process waited for. The two programs take turns (A B B A
// A B ...), so drift of the machine touches both alike.
//
// Options:
//   --a-name N --a-exe PATH --a-class C [--a-ini-template F --a-ini PATH]   program A
//   --b-name N --b-exe PATH --b-class C [--b-ini-template F --b-ini PATH]   reference B
//   --runs N          starts of each program (default 15)
//   --settle-ms MS    wait between the first answer and the memory reading (default 500)
//   --timeout-ms MS   limit for one start (default 20000)
//   --poll-us US      pause between two looks for the window (default 1000; below 1000 the
//                     poll only yields the processor)
//   --warmup N        starts of each program before the measured ones, not counted (default 1)
// A template file is copied over the program's INI file before each start, so every start sees
// the same settings whatever the previous run wrote at its close.
//
// Output: one line per start, then a summary with medians and the ratios A/B. Exit code 0 when
// every start was measured, 1 otherwise.
#include "bench_common.h"

#include <psapi.h>

using bench::Print;

namespace {

struct Program {
    std::string name;
    std::wstring exe, cls, iniTemplate, ini;
    std::vector<double> startMs, workingSetKb, privateKb, peakWorkingSetKb;
    std::vector<double> hostRssKb, hostPssKb, hostPrivateKb;
    int failures = 0;
};

std::string ReadWholeFile(const std::wstring& path) {
    std::string data;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return data;
    char buf[8192];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) data.append(buf, got);
    CloseHandle(f);
    return data;
}

// Under Wine the process is also a Linux process; its memory as Linux counts it (smaps_rollup)
// tells what Wine's own counters leave out (Wine reports no private bytes). The Linux process is
// the one whose command line begins with the executable's path. False when not under Wine.
struct HostMemory {
    double rssKb = 0, pssKb = 0, privateKb = 0;
};

bool ReadHostMemory(const std::wstring& exe, HostMemory& m) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(L"Z:\\proc\\*", &fd);
    if (h == INVALID_HANDLE_VALUE) return false;
    std::string want = bench::ToUtf8(exe);
    std::wstring found;
    do {
        if (fd.cFileName[0] < L'0' || fd.cFileName[0] > L'9') continue;
        std::wstring dir = std::wstring(L"Z:\\proc\\") + fd.cFileName;
        std::string cmd = ReadWholeFile(dir + L"\\cmdline");
        std::string first = cmd.substr(0, cmd.find('\0'));
        if (first.size() == want.size() && _stricmp(first.c_str(), want.c_str()) == 0) {
            found = dir;
            break;
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    if (found.empty()) return false;
    std::string rollup = ReadWholeFile(found + L"\\smaps_rollup");
    auto value = [&](const char* key) {
        size_t at = rollup.find(std::string("\n") + key + ":");
        return at == std::string::npos ? 0.0 : strtod(rollup.c_str() + at + strlen(key) + 2, nullptr);
    };
    m.rssKb = value("Rss");
    m.pssKb = value("Pss");
    m.privateKb = value("Private_Clean") + value("Private_Dirty");
    return m.rssKb > 0;
}

bool ReadProgram(const bench::Options& opt, const wchar_t* prefix, Program& p) {
    auto key = [&](const wchar_t* k) { return std::wstring(prefix) + k; };
    p.name = bench::ToUtf8(opt.Get(key(L"name").c_str(), prefix[2] == L'a' ? L"A" : L"B"));
    p.exe = bench::ToWindowsPath(opt.Get(key(L"exe").c_str()));
    p.cls = opt.Get(key(L"class").c_str());
    p.iniTemplate = bench::ToWindowsPath(opt.Get(key(L"ini-template").c_str()));
    p.ini = bench::ToWindowsPath(opt.Get(key(L"ini").c_str()));
    if (p.exe.empty() || p.cls.empty()) {
        fprintf(stderr, "bench_startup: %ls and %ls are required\n", key(L"exe").c_str(),
                key(L"class").c_str());
        return false;
    }
    return true;
}

bool MeasureOnce(Program& p, int run, DWORD settleMs, DWORD timeoutMs, DWORD pollUs) {
    if (!p.iniTemplate.empty() && !p.ini.empty() &&
        !CopyFileW(p.iniTemplate.c_str(), p.ini.c_str(), FALSE)) {
        fprintf(stderr, "bench_startup: cannot copy the INI template (error %lu)\n", GetLastError());
        return false;
    }
    bench::Process proc;
    if (!bench::Start(p.exe, L"", proc)) return false;
    const double deadline = proc.startUs + timeoutMs * 1000.0;
    HWND w = nullptr;
    double foundUs = 0, answeredUs = 0;
    while (!w) {
        w = bench::FindProcessWindow(p.cls.c_str(), proc.pid);
        if (w) break;
        if (bench::NowUs() > deadline || WaitForSingleObject(proc.handle, 0) == WAIT_OBJECT_0) break;
        // A short sleep: a tight loop would flood the window server that the starting program
        // needs as well.
        if (pollUs >= 1000) Sleep(pollUs / 1000);
        else SwitchToThread();
    }
    if (w) {
        foundUs = bench::NowUs();
        DWORD_PTR r = 0;
        DWORD left = (DWORD)std::max(1.0, (deadline - foundUs) / 1000.0);
        if (SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, left, &r)) answeredUs = bench::NowUs();
    }
    if (!answeredUs) {
        fprintf(stderr, "bench_startup: %s run %d: %s\n", p.name.c_str(), run,
                w ? "the window did not answer" : "no window appeared");
        bench::Stop(proc, w, 2000);
        return false;
    }
    Sleep(settleMs);
    PROCESS_MEMORY_COUNTERS_EX mc = {};
    mc.cb = sizeof mc;
    bool mem = GetProcessMemoryInfo(proc.handle, (PROCESS_MEMORY_COUNTERS*)&mc, sizeof mc);
    HostMemory host;
    bool hostMem = ReadHostMemory(p.exe, host);
    if (hostMem) {
        p.hostRssKb.push_back(host.rssKb);
        p.hostPssKb.push_back(host.pssKb);
        p.hostPrivateKb.push_back(host.privateKb);
    }
    double startMs = (answeredUs - proc.startUs) / 1000.0;
    p.startMs.push_back(startMs);
    if (mem) {
        p.workingSetKb.push_back(mc.WorkingSetSize / 1024.0);
        p.privateKb.push_back(mc.PrivateUsage / 1024.0);
        p.peakWorkingSetKb.push_back(mc.PeakWorkingSetSize / 1024.0);
    }
    bool clean = bench::Stop(proc, w, 5000);
    Print("  %-10s run %2d: window after %7.1f ms, answering after %7.1f ms", p.name.c_str(), run,
          (foundUs - proc.startUs) / 1000.0, startMs);
    if (mem)
        Print(", working set %7.0f KiB, private %7.0f KiB", mc.WorkingSetSize / 1024.0,
              mc.PrivateUsage / 1024.0);
    else
        Print(", no memory figures (error %lu)", GetLastError());
    if (hostMem) Print("; Linux: rss %6.0f, private %6.0f KiB", host.rssKb, host.privateKb);
    Print("%s\n", clean ? "" : " (had to be ended by force)");
    return true;
}

void Summary(const char* what, const char* unit, const Program& a, const std::vector<double>& va,
             const Program& b, const std::vector<double>& vb, double target) {
    double ma = bench::Median(va), mb = bench::Median(vb);
    double ratio = bench::Ratio(ma, mb);
    Print("%-22s %-10s median %9.1f %s (min %9.1f, max %9.1f, n=%zu)\n", what, a.name.c_str(), ma,
          unit, bench::Min(va), bench::Max(va), va.size());
    Print("%-22s %-10s median %9.1f %s (min %9.1f, max %9.1f, n=%zu)\n", "", b.name.c_str(), mb,
          unit, bench::Min(vb), bench::Max(vb), vb.size());
    Print("%-22s ratio %s/%s = %.2f (target <= %.2f): %s\n", "", a.name.c_str(), b.name.c_str(),
          ratio, target, ratio <= target ? "within target" : "ABOVE TARGET");
}

}  // namespace

int main() {
    bench::Options opt;
    Program a, b;
    if (!ReadProgram(opt, L"--a-", a) || !ReadProgram(opt, L"--b-", b)) return 64;
    int runs = (int)opt.Int(L"--runs", 15);
    DWORD settle = (DWORD)opt.Int(L"--settle-ms", 500);
    DWORD timeout = (DWORD)opt.Int(L"--timeout-ms", 20000);
    DWORD pollUs = (DWORD)opt.Int(L"--poll-us", 1000);
    int warmup = (int)opt.Int(L"--warmup", 1);

    Print("start-up: %d starts each of %s (%s) and %s (%s), alternating; memory %lu ms after the "
          "first answer\n",
          runs, a.name.c_str(), bench::ToUtf8(a.exe).c_str(), b.name.c_str(),
          bench::ToUtf8(b.exe).c_str(), settle);
    int failed = 0;
    // The first start of a program also loads its files from disk; later ones find them cached.
    for (int i = 0; i < warmup; ++i) {
        Program wa = a, wb = b;
        wa.name += "(warm-up)";
        wb.name += "(warm-up)";
        if (!MeasureOnce(wa, i + 1, 0, timeout, pollUs)) ++failed;
        if (!MeasureOnce(wb, i + 1, 0, timeout, pollUs)) ++failed;
    }
    for (int i = 0; i < runs; ++i) {
        // A B, B A, A B, ...: neither program always starts right after the other.
        Program& first = i % 2 == 0 ? a : b;
        Program& second = i % 2 == 0 ? b : a;
        if (!MeasureOnce(first, i + 1, settle, timeout, pollUs)) ++first.failures, ++failed;
        if (!MeasureOnce(second, i + 1, settle, timeout, pollUs)) ++second.failures, ++failed;
    }
    Print("\nsummary (start-up = process start until the main window answers WM_NULL)\n");
    Summary("start-up time", "ms ", a, a.startMs, b, b.startMs, 1.3);
    if (!a.workingSetKb.empty() && !b.workingSetKb.empty()) {
        Summary("working set", "KiB", a, a.workingSetKb, b, b.workingSetKb, 1.3);
        if (bench::Max(a.privateKb) > 0 && bench::Max(b.privateKb) > 0)
            Summary("private bytes", "KiB", a, a.privateKb, b, b.privateKb, 1.3);
        else
            Print("%-22s not reported (0): Wine fills no private bytes for another process\n",
                  "private bytes");
        Summary("peak working set", "KiB", a, a.peakWorkingSetKb, b, b.peakWorkingSetKb, 1.3);
    }
    if (!a.hostRssKb.empty() && !b.hostRssKb.empty()) {
        Print("the same processes as Linux sees them (Wine's loader and libraries included):\n");
        Summary("Linux resident (Rss)", "KiB", a, a.hostRssKb, b, b.hostRssKb, 1.3);
        Summary("Linux proportional", "KiB", a, a.hostPssKb, b, b.hostPssKb, 1.3);
        Summary("Linux private", "KiB", a, a.hostPrivateKb, b, b.hostPrivateKb, 1.3);
    }
    if (failed) Print("%d start(s) could not be measured\n", failed);
    return failed ? 1 : 0;
}
