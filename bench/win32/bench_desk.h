// What the benchmarks that drive a sender share: the stand-ins' logs, the sender's word box and
// button, the INI file's comma text, and the other programs' windows on the desktop
// (filler_windows.exe).
#pragma once

#include "bench_common.h"

#include <sstream>

namespace bench {

struct Event {
    double ms;         // fixture's time stamp
    std::string text;  // the rest of the line
};

// Reads a fixture log: "<ms> text" or "<ms>.<fraction> text" per line.
inline std::vector<Event> ReadLog(const std::wstring& path) {
    std::vector<Event> out;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return out;
    std::string data;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) data.append(buf, got);
    CloseHandle(f);
    std::istringstream in(data);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.back() == '\r') {
            if (!line.empty()) line.pop_back();
        }
        char* end = nullptr;
        double ms = strtod(line.c_str(), &end);
        if (end == line.c_str() || *end != ' ') continue;  // also a line still being written
        out.push_back({ms, std::string(end + 1)});
    }
    return out;
}

inline bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Value of "name=<number>" inside a log line.
inline unsigned long long Field(const std::string& text, const char* name) {
    std::string key = std::string(" ") + name + "=";
    size_t at = (" " + text).find(key);
    if (at == std::string::npos) return 0;
    return strtoull(text.c_str() + at + key.size() - 1, nullptr, 10);
}

// Comma text of one field: quoted when it holds a blank, a control character, a quote or a comma.
inline std::string CommaField(const std::string& s) {
    bool quote = s.find_first_of("\",") != std::string::npos;
    for (unsigned char c : s)
        if (c <= 32) quote = true;
    if (!quote) return s;
    std::string out = "\"";
    for (char c : s) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// The word box (the edit of the first combo box) and the "送信" button of a sender's window,
// once the window answers.
struct Ui {
    HWND main = nullptr, word = nullptr, send = nullptr;
};

inline bool FindUi(const std::wstring& cls, const Process& p, Ui& ui) {
    double deadline = p.startUs + 20e6;
    while (!(ui.main = FindProcessWindow(cls.c_str(), p.pid))) {
        if (NowUs() > deadline || WaitForSingleObject(p.handle, 0) == WAIT_OBJECT_0) return false;
        Sleep(5);
    }
    DWORD_PTR r = 0;
    if (!SendMessageTimeoutW(ui.main, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &r)) return false;
    while (NowUs() < deadline) {
        ui.word = ui.send = nullptr;
        HWND firstButton = nullptr;
        for (HWND c : Descendants(ui.main)) {
            std::wstring kind = ClassOf(c);
            if (kind == L"Edit" && !ui.word && ClassOf(GetParent(c)) == L"ComboBox") ui.word = c;
            if (kind == L"Button") {
                if (!firstButton) firstButton = c;
                std::wstring t;
                for (wchar_t ch : TextOf(c))
                    if (ch != L'&') t += ch;
                if (t == L"送信" && !ui.send) ui.send = c;
            }
        }
        if (!ui.send) ui.send = firstButton;
        if (ui.word && ui.send) return true;
        Sleep(20);
    }
    return false;
}

// The processes of the other programs' windows: COUNT windows in processes of at most 16 each.
struct Fillers {
    std::vector<Process> procs;
    int count = 0;
};

// Starts COUNT windows of filler_windows.exe (EXE) and waits until all are shown; ready files go
// to DIR. False with a message when they could not be started.
inline bool StartFillers(const std::wstring& exe, int count, const std::wstring& dir,
                         Fillers& out) {
    std::vector<std::wstring> readyFiles;
    for (int first = 1; first <= count; first += 16) {
        const int n = std::min(16, count - first + 1);
        std::wstring ready = dir + L"\\filler-" + std::to_wstring(first) + L".ready";
        DeleteFileW(ready.c_str());
        Process p;
        if (!Start(exe,
                   L"--count " + std::to_wstring(n) + L" --first " + std::to_wstring(first) +
                       L" --ready \"" + ready + L"\"",
                   p))
            return false;
        out.procs.push_back(p);
        readyFiles.push_back(ready);
    }
    const double deadline = NowUs() + 30e6;
    for (const std::wstring& f : readyFiles) {
        while (ReadLog(f).empty()) {
            if (NowUs() > deadline) {
                fprintf(stderr, "bench: the filler windows did not get ready\n");
                return false;
            }
            Sleep(20);
        }
    }
    out.count = count;
    return true;
}

inline void StopFillers(Fillers& f) {
    for (Process& p : f.procs) {
        // Each filler process ends at the WM_CLOSE of any of its windows.
        EnumWindows(
            [](HWND h, LPARAM lp) -> BOOL {
                DWORD owner = 0;
                GetWindowThreadProcessId(h, &owner);
                if (owner == (DWORD)lp) PostMessageW(h, WM_CLOSE, 0, 0);
                return TRUE;
            },
            (LPARAM)p.pid);
        Stop(p, nullptr, 3000);
    }
    f.procs.clear();
}

// A stand-in dictionary's box as the settings file records it: the offset of the box's centre
// from its top-level window's corner. T has HWND main, edit and int offsetX, offsetY.
template <class T>
void NoteBoxOffset(T& s) {
    RECT top, box;
    GetWindowRect(s.main, &top);
    GetWindowRect(s.edit, &box);
    s.offsetX = (box.left + box.right) / 2 - top.left;
    s.offsetY = (box.top + box.bottom) / 2 - top.top;
}

// Asks every stand-in to close, then waits for its process (T has HWND main, Process proc).
template <class T>
void StopStandins(std::vector<T>& all) {
    for (T& s : all)
        if (s.main && IsWindow(s.main)) PostMessageW(s.main, WM_CLOSE, 0, 0);
    for (T& s : all) Stop(s.proc, nullptr, 3000);
}

}  // namespace bench
