// Shared pieces of the Windows benchmark programs: those of the test fixtures (fixture_common.h:
// command-line options, text conversion, window class and message loop), a microsecond clock that
// all processes of the machine share, process start and end, window lookup, and the statistics the
// reports print.
#pragma once

#include "fixture_common.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

using fixture::FromUtf8;
using fixture::Options;
using fixture::ToUtf8;
using fixture::ToWindowsPath;

// Microseconds of QueryPerformanceCounter: the clock the fixture dictionaries stamp their logs
// with, so times taken in different processes can be subtracted.
inline double NowUs() {
    const long long freq = fixture::PerformanceFrequency();
    const long long c = fixture::PerformanceCount();
    return (double)(c / freq) * 1e6 + (double)(c % freq) * 1e6 / (double)freq;
}

inline std::wstring DirectoryOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

// Output that reaches the shell also from a program run under Wine.
inline void Print(const char* fmt, ...) {
    char buf[4096];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    fputs(buf, stdout);
    fflush(stdout);
}

struct Process {
    HANDLE handle = nullptr;
    DWORD pid = 0;
    double startUs = 0;  // just before CreateProcess
};

// Starts EXE with ARGS in the executable's folder; false with a message when that fails.
inline bool Start(const std::wstring& exe, const std::wstring& args, Process& p) {
    std::wstring cmd = L"\"" + exe + L"\"" + (args.empty() ? L"" : L" " + args);
    std::vector<wchar_t> buf(cmd.begin(), cmd.end());
    buf.push_back(L'\0');
    std::wstring dir = DirectoryOf(exe);
    // The child's standard handles go nowhere: its output would mix with the report, and under
    // Wine a child that keeps the report's pipe open keeps the shell waiting after the end.
    static HANDLE nul = [] {
        SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
        return CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &sa, OPEN_EXISTING, 0, nullptr);
    }();
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = si.hStdOutput = si.hStdError = nul;
    PROCESS_INFORMATION pi = {};
    p.startUs = NowUs();
    if (!CreateProcessW(exe.c_str(), buf.data(), nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(),
                        &si, &pi)) {
        fprintf(stderr, "cannot start %s (error %lu)\n", ToUtf8(exe).c_str(), GetLastError());
        return false;
    }
    CloseHandle(pi.hThread);
    p.handle = pi.hProcess;
    p.pid = pi.dwProcessId;
    return true;
}

// Asks WINDOW to close (WM_CLOSE) when given, waits up to TIMEOUTMS for the process to end, then
// ends it by force. Returns whether it ended by itself.
inline bool Stop(Process& p, HWND window, DWORD timeoutMs = 5000) {
    if (!p.handle) return true;
    bool clean = true;
    if (window && IsWindow(window)) PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(p.handle, timeoutMs) != WAIT_OBJECT_0) {
        clean = false;
        TerminateProcess(p.handle, 9);
        WaitForSingleObject(p.handle, 5000);
    }
    CloseHandle(p.handle);
    p.handle = nullptr;
    return clean;
}

struct FindData {
    const wchar_t* cls;
    DWORD pid;
    HWND found;
};

// The top-level window of class CLS that belongs to process PID, or null.
inline HWND FindProcessWindow(const wchar_t* cls, DWORD pid) {
    HWND w = FindWindowW(cls, nullptr);
    if (!w) return nullptr;
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == pid) return w;
    // Another process's window of that class came first: look at all of them.
    FindData d = {cls, pid, nullptr};
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            auto* data = reinterpret_cast<FindData*>(lp);
            wchar_t c[256] = {};
            GetClassNameW(h, c, 256);
            DWORD o = 0;
            GetWindowThreadProcessId(h, &o);
            if (o == data->pid && wcscmp(c, data->cls) == 0) {
                data->found = h;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&d);
    return d.found;
}

inline std::wstring ClassOf(HWND w) {
    wchar_t buf[256] = {};
    GetClassNameW(w, buf, 256);
    return buf;
}

inline std::wstring TextOf(HWND w) {
    wchar_t buf[512] = {};
    DWORD_PTR got = 0;
    SendMessageTimeoutW(w, WM_GETTEXT, 512, (LPARAM)buf, SMTO_ABORTIFHUNG, 2000, &got);
    return buf;
}

inline std::vector<HWND> Descendants(HWND top) {
    std::vector<HWND> out;
    EnumChildWindows(
        top,
        [](HWND h, LPARAM lp) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        (LPARAM)&out);
    return out;
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double Mean(const std::vector<double>& v) {
    if (v.empty()) return 0;
    double s = 0;
    for (double x : v) s += x;
    return s / (double)v.size();
}

inline double Min(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

inline double Max(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// Value at fraction Q (0..1) of the sorted values, by linear interpolation.
inline double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    double pos = q * (double)(v.size() - 1);
    size_t lo = (size_t)pos;
    size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - (double)lo);
}

inline double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

}  // namespace bench
