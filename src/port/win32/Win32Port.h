// The operating-system port on the real Win32 API. Every call uses the W functions; texts are
// converted to and from code page 932 in Cp932 only. The shell (shell32) and COM (ole32) are
// loaded on their first use, not at start: the main window needs neither of them.
#pragma once

#include "port/OsPort.h"

#include <cstdint>
#include <map>
#include <utility>

namespace quorlin {

struct DdePokeJob;

class Win32Port : public OsPort {
public:
    Win32Port();
    ~Win32Port() override;
    Win32Port(const Win32Port&) = delete;
    Win32Port& operator=(const Win32Port&) = delete;

    Wnd FindWindow(const std::string* className, const std::string* title) override;
    Wnd FindWindowEx(Wnd parent, Wnd childAfter, const std::string* className,
                     const std::string* title) override;
    void EnumWindows(const std::function<bool(Wnd)>& callback) override;
    Wnd WindowFromPoint(Point pt) override;
    Wnd GetParent(Wnd wnd) override;
    bool IsWindow(Wnd wnd) override;
    bool IsWindowVisible(Wnd wnd) override;
    bool IsIconic(Wnd wnd) override;
    bool IsHungAppWindow(Wnd wnd) override;
    bool IsWindowResponsive(Wnd wnd, std::uint32_t timeoutMs) override;

    std::string GetWindowText(Wnd wnd, std::size_t maxBytes) override;
    std::string GetClassName(Wnd wnd, std::size_t maxBytes) override;
    bool GetWindowRect(Wnd wnd, Rect& out) override;
    bool GetNormalRect(Wnd wnd, Rect& out) override;
    bool ShowWindow(Wnd wnd, int command) override;
    bool SetTopmost(Wnd wnd, bool topmost) override;

    ThreadId GetWindowThreadId(Wnd wnd, ProcessId& process) override;
    ThreadId GetCurrentThreadId() override;
    Wnd GetForegroundWindow() override;
    bool SetForegroundWindow(Wnd wnd) override;
    bool BringWindowToTop(Wnd wnd) override;
    Wnd SetFocus(Wnd wnd) override;
    bool AttachThreadInput(ThreadId from, ThreadId to, bool attach) override;
    bool GetForegroundLockTimeout(std::uint32_t& out) override;
    bool SetForegroundLockTimeout(std::uint32_t value) override;

    bool PostMessage(Wnd wnd, std::uint32_t message, std::uintptr_t wParam,
                     std::intptr_t lParam) override;
    bool SendMessageTimeout(Wnd wnd, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam, std::uint32_t timeoutMs) override;
    void KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) override;
    void MouseEvent(std::uint32_t flags, Point at) override;
    bool GetCursorPos(Point& out) override;
    bool SetCursorPos(Point pt) override;
    std::uint32_t MapVirtualKey(std::uint32_t code, std::uint32_t mapType) override;
    int GetSystemMetrics(int index) override;

    bool GetVersion(OsVersion& out) override;
    void Sleep(std::uint32_t milliseconds) override;
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue, std::size_t maxBytes) override;
    bool WriteProfileString(const std::string& section, const std::string& key,
                            const std::string* value) override;
    std::string GetCommandLine() override;
    int MessageBox(Wnd owner, const std::string& text, const std::string& caption,
                   std::uint32_t flags) override;

    std::string GetModuleFileName() override;
    std::string GetAppDataFolder() override;
    bool FileExists(const std::string& path) override;
    bool IsFolderWritable(const std::string& folder) override;
    bool CreateFolder(const std::string& folder) override;
    bool ReadFile(const std::string& path, std::string& bytes) override;
    bool ReplaceFile(const std::string& path, const std::string& bytes) override;
    bool IsFileReadOnly(const std::string& path) override;
    std::string TextToCp932(const std::string& bytes, TextEncoding from) override;
    std::string Cp932ToText(const std::string& cp932, TextEncoding to) override;
    std::string TextToUtf8(const std::string& bytes, TextEncoding from) override;
    std::string Utf8ToText(const std::string& utf8, TextEncoding to) override;

    bool SetClipboardText(Wnd owner, const std::string& text) override;
    bool GetClipboardText(Wnd owner, std::string& text) override;
    Wnd SetClipboardViewer(Wnd wnd) override;
    bool ChangeClipboardChain(Wnd wnd, Wnd next) override;

    bool RegisterHotKey(Wnd wnd, int id, std::uint32_t modifiers, std::uint32_t key) override;
    bool UnregisterHotKey(Wnd wnd, int id) override;
    std::uint16_t GlobalAddAtom(const std::string& name) override;
    std::string GlobalGetAtomName(std::uint16_t atom) override;
    void GlobalDeleteAtom(std::uint16_t atom) override;
    bool CreateNamedMutex(const std::string& name, bool& alreadyExisted) override;
    void ReleaseNamedMutex() override;

    bool DdePoke(const std::string& service, const std::string& topic, const std::string& item,
                 const std::string& data, std::uint32_t timeoutMs) override;
    bool ShellOpen(Wnd owner, const std::string& url, int showCommand) override;
    std::string Cp932ToUtf8(const std::string& cp932) override;
    std::string Utf8ToCp932(const std::string& utf8) override;
    // Sending: receipts and waits (Win32PortSend.cpp).
    std::uint64_t TickCountMs() override;
    void UseFineTimer(bool on) override;
    bool ReadControlText(Wnd wnd, std::uint32_t timeoutMs, std::size_t enoughBytes,
                         std::string& utf8) override;
    bool RunsAtHigherIntegrity(Wnd wnd, ProcessId process) override;
    bool IsModifierKeyDown() override;
    bool SendMessageResult(Wnd wnd, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam, std::uint32_t timeoutMs,
                           std::intptr_t& result) override;

    // Win32Clipboard.cpp, with the other clipboard calls.
    std::uint32_t GetClipboardSequenceNumber() override;
    bool SaveClipboard(Wnd owner, ClipboardSnapshot& out) override;
    bool RestoreClipboard(Wnd owner, const ClipboardSnapshot& snapshot,
                          std::uint32_t expectedSequence) override;

    // In Win32PortText.cpp.
    int CompareStringIgnoringCase(const std::string& a, const std::string& b) override;

private:
    void* mutex_ = nullptr;  // HANDLE of the named mutex
    unsigned long thread_ = 0;     // the thread that made the port
    bool comTried_ = false;        // the shell has initialised COM on that thread
    bool comInitialized_ = false;  // ... successfully: ended with the port
    // A poke given up while its conversation was still opening: until that DdeConnect has
    // returned, later pokes are given up at once instead of starting another thread that would
    // wait for the same window.
    DdePokeJob* stuckPoke_ = nullptr;
    // RunsAtHigherIntegrity's answers: process id -> (the window asked about, the answer), and
    // this process's own level, read once.
    static constexpr std::size_t kMaxKeptIntegrity = 256;
    std::map<unsigned long, std::pair<std::uintptr_t, bool>> integrity_;
    unsigned long ownIntegrity_ = 0;
    bool ownIntegrityRead_ = false, ownIntegrityKnown_ = false;
};

}  // namespace quorlin
