// The reference of the send-overhead figure: the least a program must do to search one word in
// several dictionaries. A window with a word box and a "送信" button like the main window's; a
// click puts the word on the clipboard and, for each destination in turn, finds the dictionary
// by its title, takes the input box at the stored offset, joins its thread's input, brings the
// dictionary forward, focuses the box, posts select-all, paste and Enter, and detaches again.
// At the end the window that was in front before is brought back.
//
// Options:
//   --dests FILE       destinations, one per line: "<offset x> <offset y> <title>" (UTF-8)
//   --start-delay MS   wait before the first destination (default 0)
//   --interval MS      wait after each destination (default 0)
//   --x --y            place of the window (default 0 0)
//   --force-bring-to-top   before joining the input, also do what the tool's ForceBringToTop does
//                      (join the dictionary's thread to the foreground thread, foreground lock
//                      time-out to 0 and back without a broadcast, BringWindowToTop), to see how
//                      much of a difference that step accounts for
//   --ask-joined       before joining the input, do what the tool's ForceBringToTop does when the
//                      system lets the window come to the front: join the input to the
//                      dictionary's thread, SetForegroundWindow, check GetForegroundWindow, detach
//   --ask-first        the same request made from apart (not joined), followed by a WM_NULL to
//                      the dictionary: under Wine the dictionary's thread then carries the
//                      activation out on its own and the focus step that follows often fails
//                      (most Enters are lost), which is why the tool joins for the request
//   --check            a WM_NULL to the dictionary before anything else (the tool's
//                      responsiveness check)
//   --checks           what the tool must make sure of before it serves a dictionary, done the
//                      plain way: the dictionary answers (WM_NULL), its process does not run at
//                      a higher integrity level (the token read once per process and run, as
//                      the tool keeps it), the box has the recorded class (GetClassName), and
//                      the box's top-level window (GetParent up to the top); no other step
//   --wait-marker      instead of the fixed interval, wait until the dictionary has handled the
//                      Enter, at most --interval: the box's text limit set one higher before the
//                      posts, put back by a message posted after them, and read every
//                      millisecond (the least a sender needs to know that a box got there)
#include "bench_common.h"

#include <algorithm>
#include <fstream>

namespace {

struct Destination {
    int offsetX = 0;
    int offsetY = 0;
    std::wstring title;
};

std::vector<Destination> g_dests;
DWORD g_startDelay = 0;
DWORD g_interval = 0;
bool g_forceBringToTop = false;
bool g_askFirst = false;
bool g_askJoined = false;
bool g_check = false;
bool g_checks = false;
std::vector<DWORD> g_checkedProcesses;  // --checks: the processes whose level was read
DWORD g_ownLevel = 0;
bool g_ownLevelRead = false;
bool g_waitMarker = false;
HWND g_word = nullptr;
HWND g_send = nullptr;
const int kSendId = 101;

bool LoadDestinations(const std::wstring& path) {
    std::ifstream in(bench::ToWindowsPath(path).c_str());
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Destination d;
        int used = 0;
        if (sscanf(line.c_str(), "%d %d %n", &d.offsetX, &d.offsetY, &used) < 2) continue;
        d.title = bench::FromUtf8(line.substr((size_t)used));
        g_dests.push_back(d);
    }
    return true;
}

void PutOnClipboard(HWND owner, const std::wstring& word) {
    int n = WideCharToMultiByte(CP_ACP, 0, word.c_str(), -1, nullptr, 0, nullptr, nullptr);
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)(n > 0 ? n : 1));
    if (!mem) return;
    char* p = (char*)GlobalLock(mem);
    p[0] = '\0';
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, word.c_str(), -1, p, n, nullptr, nullptr);
    GlobalUnlock(mem);
    if (!OpenClipboard(owner)) {
        GlobalFree(mem);
        return;
    }
    EmptyClipboard();
    if (!SetClipboardData(CF_TEXT, mem)) GlobalFree(mem);
    CloseClipboard();
}

bool TokenLevel(HANDLE process, DWORD& level) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return false;
    alignas(TOKEN_MANDATORY_LABEL) unsigned char buffer[sizeof(TOKEN_MANDATORY_LABEL) +
                                                       SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    bool ok = false;
    if (GetTokenInformation(token, TokenIntegrityLevel, buffer, sizeof buffer, &size)) {
        PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer)->Label.Sid;
        const UCHAR count = *GetSidSubAuthorityCount(sid);
        if (count > 0) {
            level = *GetSidSubAuthority(sid, count - 1);
            ok = true;
        }
    }
    CloseHandle(token);
    return ok;
}

// --checks: false when the dictionary is not to be served.
bool Checked(HWND top, HWND box) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(top, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 300, &answer)) return false;
    DWORD pid = 0;
    GetWindowThreadProcessId(top, &pid);
    if (std::find(g_checkedProcesses.begin(), g_checkedProcesses.end(), pid) ==
        g_checkedProcesses.end()) {
        if (!g_ownLevelRead) {
            TokenLevel(GetCurrentProcess(), g_ownLevel);
            g_ownLevelRead = true;
        }
        DWORD level = 0;
        if (HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
            TokenLevel(process, level);
            CloseHandle(process);
        }
        if (level > g_ownLevel) return false;
        g_checkedProcesses.push_back(pid);
    }
    wchar_t cls[256];
    if (GetClassNameW(box, cls, 256) == 0) return false;
    HWND topOfBox = box;
    for (int step = 0; step < 64; ++step) {
        HWND parent = GetParent(topOfBox);
        if (!parent || parent == topOfBox) break;
        topOfBox = parent;
    }
    return topOfBox != nullptr;
}

void ForceBringToTop(HWND w) {
    DWORD target = GetWindowThreadProcessId(w, nullptr);
    DWORD front = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    bool attached = target != front && AttachThreadInput(target, front, TRUE);
    DWORD saved = 0;
    SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &saved, 0);
    SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, (PVOID)0, 0);
    BringWindowToTop(w);
    SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, (PVOID)(uintptr_t)saved, 0);
    if (attached) AttachThreadInput(target, front, FALSE);
}

void SendToAll(HWND self) {
    wchar_t word[1024] = {};
    GetWindowTextW(g_word, word, 1024);
    PutOnClipboard(self, word);
    Sleep(g_startDelay);
    HWND saved = GetForegroundWindow();
    EnableWindow(g_send, FALSE);
    const LPARAM scan = (LPARAM)MapVirtualKeyW(VK_RETURN, 0) << 16;
    const DWORD me = GetCurrentThreadId();
    for (const Destination& d : g_dests) {
        HWND top = FindWindowW(nullptr, d.title.c_str());
        if (!top) continue;
        RECT r;
        GetWindowRect(top, &r);
        POINT pt = {r.left + d.offsetX, r.top + d.offsetY};
        HWND box = WindowFromPoint(pt);
        if (!box) continue;
        DWORD_PTR answer = 0;
        if (g_check && !SendMessageTimeoutW(top, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 300, &answer))
            continue;
        if (g_checks && !Checked(top, box)) continue;
        if (g_askFirst && SetForegroundWindow(top) && GetForegroundWindow() == top)
            SendMessageTimeoutW(top, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 300, &answer);
        if (g_askJoined) {
            const DWORD t = GetWindowThreadProcessId(top, nullptr);
            const bool joined = t != me && AttachThreadInput(me, t, TRUE);
            SetForegroundWindow(top);
            GetForegroundWindow();
            if (joined) AttachThreadInput(me, t, FALSE);
        }
        if (g_forceBringToTop) ForceBringToTop(top);
        DWORD thread = GetWindowThreadProcessId(box, nullptr);
        if (!AttachThreadInput(me, thread, TRUE)) continue;
        SetForegroundWindow(top);
        if (SetFocus(box)) {
            DWORD_PTR limit = 0;
            const bool marked =
                g_waitMarker &&
                SendMessageTimeoutW(box, EM_GETLIMITTEXT, 0, 0, SMTO_ABORTIFHUNG, 300, &limit) &&
                SendMessageTimeoutW(box, EM_SETLIMITTEXT, limit + 1, 0, SMTO_ABORTIFHUNG, 300,
                                    &answer);
            PostMessageW(box, EM_SETSEL, 0, -1);
            PostMessageW(box, WM_PASTE, 0, 0);
            PostMessageW(box, WM_KEYDOWN, VK_RETURN, scan);
            PostMessageW(box, WM_KEYUP, VK_RETURN, scan | 0xC0000000);
            if (marked) {
                PostMessageW(box, EM_SETLIMITTEXT, limit, 0);
                const ULONGLONG start = GetTickCount64();
                DWORD_PTR now = 0;
                while (!(SendMessageTimeoutW(box, EM_GETLIMITTEXT, 0, 0, SMTO_ABORTIFHUNG, 300,
                                             &now) &&
                         now == limit) &&
                       GetTickCount64() - start < g_interval)
                    Sleep(1);
            } else {
                Sleep(g_interval);
            }
        }
        AttachThreadInput(me, thread, FALSE);
    }
    EnableWindow(g_send, TRUE);
    SetForegroundWindow(saved);
}

LRESULT CALLBACK WindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
            if (LOWORD(wp) == kSendId && HIWORD(wp) == BN_CLICKED) {
                SendToAll(w);
                return 0;
            }
            break;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int show) {
    bench::Options opt;
    if (!LoadDestinations(opt.Get(L"--dests"))) return 3;
    g_startDelay = (DWORD)opt.Int(L"--start-delay", 0);
    g_interval = (DWORD)opt.Int(L"--interval", 0);
    g_forceBringToTop = opt.Has(L"--force-bring-to-top");
    g_askFirst = opt.Has(L"--ask-first");
    g_check = opt.Has(L"--check");
    g_checks = opt.Has(L"--checks");
    g_askJoined = opt.Has(L"--ask-joined");
    g_waitMarker = opt.Has(L"--wait-marker");

    const wchar_t* const cls = L"QuorlinBenchSender";
    if (!fixture::RegisterWindowClass(inst, cls, WindowProc, COLOR_BTNFACE)) return 2;
    HWND w = CreateWindowExW(WS_EX_TOPMOST, cls, L"Minimal sender", WS_OVERLAPPEDWINDOW,
                             (int)opt.Int(L"--x", 0), (int)opt.Int(L"--y", 0), 225, 86, nullptr,
                             nullptr, inst, nullptr);
    if (!w) return 2;
    g_word = CreateWindowExW(0, L"ComboBox", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN,
                             8, 8, 153, 200, w, (HMENU)100, inst, nullptr);
    g_send = CreateWindowExW(0, L"Button", L"送信",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 167, 8, 42, 21, w,
                             (HMENU)(INT_PTR)kSendId, inst, nullptr);
    ShowWindow(w, show);
    UpdateWindow(w);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(w, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 0;
}
