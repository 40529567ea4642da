// An in-memory desktop behind the operating-system port, for tests.
//
// It models windows (handle, parent, owner, title, class, screen rectangle, normal placement,
// visibility, minimised state, hung state, thread), the Z order of top-level windows, the
// foreground window, the keyboard focus, thread input attachment, the clipboard and its viewer
// chain, hotkeys, atoms, named mutexes, DDE servers, win.ini, a cursor and the OS version.
// Every call is appended to `log`; any call can be made to fail by its PortCall value.
// Files are real files (the settings tests work on temporary folders). Their paths are UTF-8, as
// the port defines them; a path that is not well-formed UTF-8 makes the file call fail, as the
// adapter's conversion to UTF-16 does.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "port/OsPort.h"
#include "port/fake/FakeCalls.h"

namespace quorlin {

struct FakeWindow {
    Wnd handle = 0;
    Wnd parent = 0;  // a child window's parent (0 for a top-level window)
    Wnd owner = 0;   // a top-level window's owner
    std::string title;
    std::string className;
    Rect rect;        // screen coordinates, also for children
    Rect normalRect;  // the restored rectangle; set to `rect` by AddWindow when left empty
    bool visible = true;
    bool iconic = false;
    bool hung = false;
    ThreadId thread = 2;
    ProcessId process = 0;  // 0: a process of its own thread, with the thread's number
    // The integrity level of the window's process (0x2000 medium, 0x3000 high: elevated).
    std::uint32_t integrity = 0x2000;
};

// A window that behaves as a text box: the messages posted to it change its text, and it may
// handle them only some time after they were posted (FakeDesktopSend.cpp).
struct FakeBox {
    std::string text;  // UTF-8, as ReadControlText gives it
    bool allSelected = false;
    std::uint32_t limit = 30000;  // EM_GETLIMITTEXT / EM_SETLIMITTEXT
    // A posted message is handled this long after it was posted, on the virtual clock.
    std::uint32_t handleDelayMs = 0;
    // Whether the box answers the sent messages of the text limit (an edit control does).
    bool hasLimit = true;
    bool readable = true;  // ReadControlText answers
    // Called when the box handles an Enter key-down (a dictionary that rewrites its box).
    std::function<void(FakeBox&)> onEnter;
    struct Posted {
        std::uint64_t due = 0;
        std::uint32_t message = 0;
        std::uintptr_t wParam = 0;
        std::intptr_t lParam = 0;
    };
    std::deque<Posted> queue;  // posted, not handled yet
    std::vector<std::uint32_t> handled;  // the messages handled, in order
};

// One entry of the call log. `fn` is the port method called (PortCall::PostMessage, ...).
// Several text arguments are joined with "\n" (FindWindow: class and title; MessageBox: caption
// and text; DdePoke: service, topic, item and data); a returned text is kept in `text` when the
// call has no text argument (GetWindowText, GetClipboardText, GetCommandLine, ...).
struct FakeCall {
    PortCall fn{};
    Wnd wnd = 0;
    std::uint64_t a = 0, b = 0, c = 0;  // the call's numeric arguments, in order
    std::uint64_t timeoutMs = 0;        // the bound of a call that waits at most that long
    std::string text;                   // its text argument, if any
    bool result = true;                 // what the call reported
    std::uint64_t ret = 0;              // a returned handle, atom, thread id or number
    // A call that waits for another thread (bringing to top, activation, focus, attaching input,
    // showing, a sent message) reached a hung thread: on a real desktop it would block.
    bool waitedOnHung = false;
};

struct FakeHotKey {
    Wnd wnd = 0;
    std::uint32_t modifiers = 0;
    std::uint32_t key = 0;
};

// The number of UTF-16 units of UTF-8 text (the fake's atom names are bounded by it).
std::size_t Utf16Length(const std::string& utf8);
// Text from one encoding to another through iconv (the fake runs on POSIX systems only); a
// character the target lacks becomes "?", as the Windows conversions make it.
std::string ConvertText(const std::string& in, const char* from, const char* to);

class FakeDesktop : public OsPort {
public:
    FakeDesktop();

    // --- Scene setup -------------------------------------------------------------------
    // Adds a window and returns its new handle. A top-level window goes to the front of the Z
    // order; a child is placed behind its earlier siblings (WindowFromPoint and FindWindowEx
    // try children in the order they were added).
    Wnd AddWindow(const FakeWindow& window);
    FakeWindow& Window(Wnd wnd);  // the window's live record; throws when absent
    void DestroyWindow(Wnd wnd);  // also destroys its children
    std::vector<Wnd> ZOrder() const { return zorder_; }  // top-level windows, front first

    // --- Failure injection -------------------------------------------------------------
    // The next `times` calls of `fn` fail (times < 0: every call until ClearFailures).
    void Fail(PortCall fn, int times = -1);
    void ClearFailures();

    // --- Inspection --------------------------------------------------------------------
    std::vector<FakeCall> log;
    std::vector<FakeCall> Calls(PortCall fn) const;  // the log entries of one method
    std::vector<FakeCall> HungWaits() const;  // the log entries that waited on a hung thread
    void ClearLog() { log.clear(); }
    std::uint64_t sleptMs = 0;  // total of all Sleep calls

    // --- Live state (tests may set and read it directly) -------------------------------
    Wnd foreground = 0;
    Wnd focus = 0;
    // Threads that handle no messages: IsWindowResponsive fails for their windows (and counts its
    // time-out in responseWaitMs), IsHungAppWindow is true, and every call that would wait for
    // them is marked in the log. A window's own `hung` flag hangs its whole thread as well.
    std::set<ThreadId> hungThreads;
    bool IsThreadHung(ThreadId thread) const;
    std::uint64_t responseWaitMs = 0;  // total time-out of the checks that got no answer
    ThreadId currentThread = 1;
    std::set<std::pair<ThreadId, ThreadId>> attached;  // (from, to) pairs
    std::uint32_t foregroundLockTimeout = 200000;
    // The system's foreground lock. With it on, SetForegroundWindow from a thread that neither
    // is the foreground thread nor has its input joined with it is refused (false, nothing
    // changes), and BringWindowToTop activates the window when its thread is the foreground
    // thread or joined with it, which is what the join against the lock is for. Off, neither
    // call looks at the threads and BringWindowToTop only changes the stacking order.
    bool foregroundLock = false;
    Point cursor;
    OsVersion version{2, 10, 0};
    bool versionQueryFails = false;
    int captionHeight = 19;
    std::uint32_t returnScanCode = 0x1C;  // MapVirtualKey(VK_RETURN, 0)
    std::map<std::uint32_t, std::uint32_t> scanCodes;  // MapVirtualKey answers; RETURN preset

    bool clipboardHasText = false;
    std::string clipboardText;  // UTF-8, as the word's texts cross the port
    Wnd clipboardViewer = 0;  // head of the viewer chain
    // Called after each successful SetClipboardText (and RestoreClipboard, and another
    // program's copy), as Windows then notifies the viewer chain.
    std::function<void()> onClipboardChanged;
    // The clipboard's formats besides the text above (CF_UNICODETEXT), in order; its sequence
    // number, raised by every change; and its owner (0 after a copy by no window).
    ClipboardSnapshot clipboardFormats;
    std::uint32_t clipboardSequence = 1;
    Wnd clipboardOwner = 0;
    // Formats that SaveClipboard cannot read (a delayed format whose owner is gone): left out.
    std::set<std::uint32_t> unreadableFormats;
    // Another program copies: `contents` replace the clipboard's (a CF_UNICODETEXT format
    // becomes the text), the sequence number rises and the viewer chain is notified.
    void CopyByOtherProgram(const ClipboardSnapshot& contents, Wnd owner = 0);
    std::map<int, FakeHotKey> hotkeys;                  // id -> registration
    std::set<std::pair<std::uint32_t, std::uint32_t>> heldByOthers;  // (modifiers, key)
    std::map<std::uint16_t, std::string> atoms;  // names in UTF-8
    std::map<std::uint16_t, int> atomRefs;  // reference counts (an atom absent here counts 1)
    std::set<std::string> mutexes;     // names that exist in the system
    std::string ownedMutex;            // the mutex this process holds ("" = none)
    std::map<std::string, std::string> winIni;  // "Section\nKey" -> value
    std::string commandLine = "Quorlin.exe";  // UTF-8
    std::string moduleFileName = "C:\\Quorlin\\Quorlin.exe";  // UTF-8
    std::string appDataFolder;  // UTF-8; empty: unknown
    // Folders in which no new file can be created (the user may change their files only), as
    // permissions would make them for a user other than root. ReplaceFile then rewrites the file
    // in place (its log entry has c = 1). A file without the owner's write permission counts as
    // read-only (IsFileReadOnly), also for root.
    std::set<std::string> lockedFolders;
    // The answer MessageBox returns; each box shown is logged as "MessageBox". Queued answers
    // are taken first, one per box, in order.
    int messageBoxAnswer = 1;
    std::deque<int> messageBoxAnswers;
    // DDE servers by "service\ntopic": the handler gets (item, data) and returns acceptance.
    std::map<std::string, std::function<bool(const std::string&, const std::string&)>> ddeServers;
    // How long DdePoke waits for a conversation that a hung window keeps from opening.
    static constexpr std::uint32_t kDdeConnectBoundMs = 1000;
    std::vector<std::string> shellOpened;  // paths and URLs handed to ShellOpen (UTF-8)
    // Called after each Sleep, so a test can change the scene "while" the sequence waits.
    std::function<void(std::uint32_t)> onSleep;
    // Answers SendMessageTimeout to a valid window of a thread that is not hung, when set.
    std::function<std::intptr_t(Wnd, std::uint32_t, std::uintptr_t, std::intptr_t)> onSendMessage;
    std::set<Wnd> topmost;  // windows made always-on-top by SetTopmost

    // --- OsPort --------------------------------------------------------------------------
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
    // Through iconv's CP932, as TextToCp932: a character that code page 932 lacks becomes "?".
    std::string Cp932ToUtf8(const std::string& cp932) override;
    std::string Utf8ToCp932(const std::string& utf8) override;
    // Text as CF_UNICODETEXT bytes: UTF-16 little-endian with its terminating NUL. The
    // clipboard's contents in these calls: the text as such a format, then clipboardFormats.
    std::uint32_t GetClipboardSequenceNumber() override;
    bool SaveClipboard(Wnd owner, ClipboardSnapshot& out) override;
    bool RestoreClipboard(Wnd owner, const ClipboardSnapshot& snapshot,
                          std::uint32_t expectedSequence) override;

    // --- Sending: receipts and waits (FakeDesktopSend.cpp) --------------------------------
    // Makes `wnd` a text box (or gives its record). Posted messages then act on it.
    FakeBox& Box(Wnd wnd);
    std::map<Wnd, FakeBox> boxes;
    // The virtual clock: TickCountMs; every Sleep advances it, and boxes then handle the
    // messages that have become due.
    std::uint64_t clockMs = 0;
    std::uint32_t ownIntegrity = 0x2000;  // this process's integrity level
    // A modifier key is held while the clock is below this.
    std::uint64_t modifierHeldUntilMs = 0;
    // UseFineTimer(true) calls not yet ended by UseFineTimer(false).
    int fineTimerDepth = 0;
    std::uint64_t TickCountMs() override;
    void UseFineTimer(bool on) override;
    bool ReadControlText(Wnd wnd, std::uint32_t timeoutMs, std::size_t enoughBytes,
                         std::string& utf8) override;
    bool RunsAtHigherIntegrity(Wnd wnd, ProcessId process) override;
    bool IsModifierKeyDown() override;
    bool SendMessageResult(Wnd wnd, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam, std::uint32_t timeoutMs,
                           std::intptr_t& result) override;

    // Folds the capitals CompareString folds that code page 932 holds (ASCII, full-width
    // Latin, Greek, Cyrillic), then compares the UTF-16 units.
    int CompareStringIgnoringCase(const std::string& a, const std::string& b) override;

private:
    // A message posted to a text box: handled at once or queued (FakeDesktopSend.cpp).
    void PostToBox(Wnd wnd, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    // The boxes handle the messages due by now, each in the order they were posted.
    void RunBoxes();
    void HandleInBox(FakeBox& box, const FakeBox::Posted& m);

    // Makes `contents` the clipboard's (see CopyByOtherProgram), without notifying.
    void ReplaceClipboard(const ClipboardSnapshot& contents, Wnd owner);

    bool ShouldFail(PortCall fn);  // consumes one injected failure of fn
    FakeCall& Log(PortCall fn, Wnd wnd = 0, std::uint64_t a = 0, std::uint64_t b = 0,
                  std::uint64_t c = 0, const std::string& text = std::string());
    FakeWindow* Find(Wnd wnd);
    // The top-level window of a window: itself, or its outermost parent.
    Wnd TopLevelOf(Wnd wnd);
    // Marks the call when it waits for the thread of `wnd` and that thread is hung (the calling
    // thread never waits for itself).
    void NoteWaitOn(FakeCall& call, Wnd wnd);
    // Logs a sent message (log[index]: the answering hook may make calls of its own) and checks
    // that it is handled: false, the entry failed, when the call is made to fail, the window is
    // gone or its thread is hung. A hung thread costs the time-out and no answer; the wait is
    // bounded, so it is not marked as a wait on it.
    bool LogSentMessage(PortCall fn, Wnd wnd, std::uint32_t message, std::uintptr_t wParam,
                        std::intptr_t lParam, std::uint32_t timeoutMs, std::size_t& index);
    bool IsLocked(const std::string& folder) const;  // one of lockedFolders
    void ToFront(Wnd topLevel);
    // Whether THREAD is the foreground window's thread or has its input joined with it.
    bool SharesForegroundInput(ThreadId thread);

    std::map<Wnd, FakeWindow> windows_;
    std::vector<Wnd> zorder_;                 // top-level windows, front first
    std::map<Wnd, std::vector<Wnd>> children_;  // per parent, in the order added
    Wnd nextHandle_ = 0x1000;
    std::uint16_t nextAtom_ = 0xC000;
    std::map<PortCall, int> failures_;
    bool mutexCreatedHere_ = false;  // whether ownedMutex was new when this process created it
    unsigned tempCounter_ = 0;       // numbers the temporary files of ReplaceFile
};

}  // namespace quorlin
