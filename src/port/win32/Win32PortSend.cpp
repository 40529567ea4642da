// The port's calls for the send receipts and the waits that end early: a clock, the text of
// another program's box, the integrity level of a window's process, the modifier keys, and a
// bounded sent message with its answer.
#include "port/win32/Win32Port.h"

#include "port/win32/Cp932.h"
#include "port/win32/Win32Api.h"
#include "port/win32/Win32PortSupport.h"

#include <cstring>
#include <cwchar>
#include <vector>

namespace quorlin {

namespace {

// Longest text read back from a box; a dictionary's input box holds one word.
constexpr DWORD_PTR kMaxReadChars = 4096;

// EM_GETTEXTEX and its parameter block as a 32-bit and a 64-bit rich edit both read it: the two
// pointers stay null, so zeros after `codepage` serve either layout.
constexpr UINT kEmGetTextEx = WM_USER + 94;
struct GetTextExBlock {
    DWORD cb;
    DWORD flags;  // GT_DEFAULT
    UINT codepage;
    DWORD pad;
    unsigned long long defaultChar, usedDefaultChar;
};
constexpr UINT kUtf16CodePage = 1200;

bool IsRichEdit(HWND wnd) {
    wchar_t name[64] = {};
    if (::GetClassNameW(wnd, name, 64) == 0) return false;
    return ::_wcsnicmp(name, L"RichEdit", 8) == 0;
}

// A rich edit's text through EM_GETTEXTEX in UTF-16. The message carries pointers, which the
// system does not carry across processes: the block and the buffer are placed in the box's
// process. (An ANSI rich edit answers WM_GETTEXT with nothing for double-byte text under Wine.)
bool ReadRichEditText(HWND wnd, std::uint32_t timeoutMs, std::wstring& out) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(wnd, &pid);
    if (pid == 0) return false;
    const SIZE_T chars = kMaxReadChars;
    const SIZE_T bytes = sizeof(GetTextExBlock) + (chars + 1) * sizeof(wchar_t);
    GetTextExBlock block{};
    block.cb = static_cast<DWORD>((chars + 1) * sizeof(wchar_t));
    block.codepage = kUtf16CodePage;
    std::vector<wchar_t> text(chars + 1, L'\0');
    DWORD_PTR copied = 0;
    if (pid == ::GetCurrentProcessId()) {
        if (!::SendMessageTimeoutW(wnd, kEmGetTextEx, reinterpret_cast<WPARAM>(&block),
                                   reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                                   timeoutMs, &copied))
            return false;
    } else {
        HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE,
                                       FALSE, pid);
        if (!process) return false;
        char* remote = static_cast<char*>(
            ::VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        bool ok = false;
        if (remote) {
            char* remoteText = remote + sizeof(GetTextExBlock);
            ok = ::WriteProcessMemory(process, remote, &block, sizeof block, nullptr) &&
                 ::SendMessageTimeoutW(wnd, kEmGetTextEx, reinterpret_cast<WPARAM>(remote),
                                       reinterpret_cast<LPARAM>(remoteText), SMTO_ABORTIFHUNG,
                                       timeoutMs, &copied) &&
                 ::ReadProcessMemory(process, remoteText, text.data(), chars * sizeof(wchar_t),
                                     nullptr);
            ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
        }
        ::CloseHandle(process);
        if (!ok) return false;
    }
    if (copied > chars) copied = chars;
    out.assign(text.data(), static_cast<std::size_t>(copied));
    return true;
}

// The integrity level of a process's token (its mandatory label's last sub-authority).
bool TokenIntegrity(HANDLE process, DWORD& level) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &token)) return false;
    // The label and its SID fit a buffer of this size: one asking instead of one for the size
    // first (each is a round trip to the system). A larger answer is asked for again.
    alignas(TOKEN_MANDATORY_LABEL) unsigned char fixed[sizeof(TOKEN_MANDATORY_LABEL) +
                                                      SECURITY_MAX_SID_SIZE];
    std::vector<unsigned char> larger;
    unsigned char* buffer = fixed;
    DWORD size = 0;
    BOOL read = ::GetTokenInformation(token, TokenIntegrityLevel, fixed, sizeof fixed, &size);
    if (!read && ::GetLastError() == ERROR_INSUFFICIENT_BUFFER && size > sizeof fixed) {
        larger.resize(size);
        buffer = larger.data();
        read = ::GetTokenInformation(token, TokenIntegrityLevel, buffer, size, &size);
    }
    bool ok = false;
    if (read) {
        const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer);
        PSID sid = label->Label.Sid;
        const UCHAR count = *::GetSidSubAuthorityCount(sid);
        if (count > 0) {
            level = *::GetSidSubAuthority(sid, count - 1);
            ok = true;
        }
    }
    ::CloseHandle(token);
    return ok;
}

}  // namespace

std::uint64_t Win32Port::TickCountMs() { return PerformanceMs(); }

void Win32Port::UseFineTimer(bool on) {
    using PeriodFn = UINT(WINAPI*)(UINT);
    // Loaded when first asked for: most runs never wait in short slices.
    static const auto begin = SystemFunction<PeriodFn>(L"winmm.dll", "timeBeginPeriod");
    static const auto end = SystemFunction<PeriodFn>(L"winmm.dll", "timeEndPeriod");
    if (on && begin) begin(1);
    if (!on && end) end(1);
}

bool Win32Port::ReadControlText(Wnd wnd, std::uint32_t timeoutMs, std::size_t enoughBytes,
                                std::string& utf8) {
    utf8.clear();
    const HWND h = H(wnd);
    if (!::IsWindow(h)) return false;
    // Every character takes at least one UTF-8 byte: a text of at most enoughBytes bytes has
    // at most as many UTF-16 units, and one more unit shows that the text is longer.
    const std::size_t length =
        enoughBytes < kMaxReadChars ? enoughBytes + 1 : static_cast<std::size_t>(kMaxReadChars);
    // WM_GETTEXT is carried across processes by the system, in the W form as UTF-16.
    std::vector<wchar_t> buffer(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!::SendMessageTimeoutW(h, WM_GETTEXT, static_cast<WPARAM>(buffer.size()),
                               reinterpret_cast<LPARAM>(buffer.data()), SMTO_ABORTIFHUNG,
                               timeoutMs, &copied))
        return false;
    if (copied > length) copied = length;
    std::wstring text(buffer.data(), static_cast<std::size_t>(copied));
    if (text.empty() && IsRichEdit(h)) {
        std::wstring rich;
        if (ReadRichEditText(h, timeoutMs, rich)) text = rich;
    }
    utf8 = Cp932::WideToUtf8(text);
    return true;
}

bool Win32Port::RunsAtHigherIntegrity(Wnd wnd, ProcessId process) {
    const DWORD pid = process;
    if (pid == 0 || pid == ::GetCurrentProcessId()) return false;
    // A process's integrity level stays what it started with, so the answer for its id is
    // kept, as long as the window it was given for still lives in a process of that id: a
    // process id is given anew only once the process is gone, and its windows with it. The
    // caller has just asked for this window's process; another window kept for the id is asked
    // whether it still lives there.
    const auto kept = integrity_.find(pid);
    if (kept != integrity_.end()) {
        DWORD keptPid = 0;
        const HWND keptWnd = reinterpret_cast<HWND>(kept->second.first);
        if (keptWnd == H(wnd)) return kept->second.second;
        if (::GetWindowThreadProcessId(keptWnd, &keptPid) != 0 && keptPid == pid) {
            // The window asked about last is the one most likely asked about next.
            kept->second.first = reinterpret_cast<std::uintptr_t>(H(wnd));
            return kept->second.second;
        }
    }
    if (!ownIntegrityRead_) {
        DWORD ours = 0;
        ownIntegrityKnown_ = TokenIntegrity(::GetCurrentProcess(), ours);
        ownIntegrity_ = ours;
        ownIntegrityRead_ = true;
    }
    // A process that cannot be opened for this query, or a system without integrity levels,
    // tells nothing: the window is served as usual.
    bool higher = false;
    if (HANDLE opened = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
        DWORD theirs = 0;
        higher = TokenIntegrity(opened, theirs) && ownIntegrityKnown_ && theirs > ownIntegrity_;
        ::CloseHandle(opened);
    }
    // The windows of a long session come and go: the record starts again instead of growing.
    if (integrity_.size() >= kMaxKeptIntegrity) integrity_.clear();
    integrity_[pid] = {reinterpret_cast<std::uintptr_t>(H(wnd)), higher};
    return higher;
}

bool Win32Port::IsModifierKeyDown() {
    for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN})
        if (::GetAsyncKeyState(key) & 0x8000) return true;
    return false;
}

bool Win32Port::SendMessageResult(Wnd wnd, std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam, std::uint32_t timeoutMs,
                                  std::intptr_t& result) {
    DWORD_PTR answer = 0;
    const bool ok = ::SendMessageTimeoutW(H(wnd), message, wParam, lParam, SMTO_ABORTIFHUNG,
                                          timeoutMs, &answer) != 0;
    result = ok ? static_cast<std::intptr_t>(answer) : 0;
    return ok;
}

}  // namespace quorlin
