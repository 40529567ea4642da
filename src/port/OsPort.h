// The one interface through which the portable core reaches the operating system.
//
// Every text that crosses this interface is a byte string in code page 932 (window titles,
// class names, message boxes, DDE, win.ini). The Win32 adapter converts to and from UTF-16
// with code page 932 explicitly; the fake desktop keeps the bytes as they are.
//
// The texts that carry the word a user looks up are UTF-8 instead, so that any Unicode character
// arrives as typed: the clipboard's text, the command line and the atom names that forward it.
// Where a code page 932 byte string is needed, Utf8ToCp932 converts as the system does.
//
// File paths are UTF-8 too, and never pass through code page 932: a folder or user name that
// code page 932 lacks a character of (Zoë, 张伟) names the same folder in the program as on the
// disk. The adapter converts them to and from UTF-16 for the W file functions; a path that is
// not well-formed UTF-8 names no file (every file call fails on it). A path is shown in a message
// box (code page 932) through Utf8ToCp932.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "port/ClipboardSnapshot.h"

namespace quorlin {

// A window handle as an integer; 0 means "no window".
using Wnd = std::uintptr_t;
using ThreadId = std::uint32_t;
using ProcessId = std::uint32_t;

struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    constexpr std::int32_t width() const { return right - left; }
    constexpr std::int32_t height() const { return bottom - top; }
    bool operator==(const Rect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

struct Point {
    std::int32_t x = 0, y = 0;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

// The encodings a text file may come in: code page 932 (no byte-order mark), or UTF-8 and
// UTF-16 little-endian (each recognised by its mark).
enum class TextEncoding { Cp932, Utf8, Utf16Le };

// What GetVersionEx reports.
struct OsVersion {
    std::uint32_t platform = 0;  // 1 = 9x family, 2 = NT
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
};

// Window message numbers and constants the core uses (values as on Windows).
namespace msg {
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_KEYDOWN = 0x0100;
constexpr std::uint32_t WM_KEYUP = 0x0101;
constexpr std::uint32_t WM_CHAR = 0x0102;
constexpr std::uint32_t EM_SETSEL = 0x00B1;
constexpr std::uint32_t WM_PASTE = 0x0302;
constexpr std::uint32_t WM_DRAWCLIPBOARD = 0x0308;
constexpr std::uint32_t WM_CHANGECBCHAIN = 0x030D;
constexpr std::uint32_t WM_HOTKEY = 0x0312;
constexpr std::uint32_t WM_USER = 0x0400;
constexpr std::uint32_t WM_FORWARDCOMMANDLINE = WM_USER + 300;
// Posted by the main window to itself: a search that arrived while another one ran is due.
constexpr std::uint32_t WM_PENDINGSEARCH = WM_USER + 301;
}  // namespace msg

// Virtual-key codes the core names.
namespace vk {
constexpr std::uint8_t TAB = 0x09;
constexpr std::uint8_t RETURN = 0x0D;
constexpr std::uint8_t ESCAPE = 0x1B;
constexpr std::uint8_t F1 = 0x70;  // F2 to F12 follow it
constexpr std::uint8_t F12 = 0x7B;
}  // namespace vk

namespace input {
constexpr std::uint32_t KEYEVENTF_KEYUP = 0x0002;
constexpr std::uint32_t MOUSEEVENTF_MIDDLEDOWN = 0x0020;
constexpr std::uint32_t MOUSEEVENTF_MIDDLEUP = 0x0040;
}  // namespace input

namespace sw {
constexpr int HIDE = 0;
constexpr int RESTORE = 9;
}  // namespace sw

namespace sm {
constexpr int CYCAPTION = 4;
}

namespace mb {
constexpr std::uint32_t OK = 0x00000000;
constexpr std::uint32_t YESNO = 0x00000004;
constexpr std::uint32_t ICONERROR = 0x00000010;
constexpr std::uint32_t ICONWARNING = 0x00000030;
constexpr std::uint32_t ICONINFORMATION = 0x00000040;
// Answers MessageBox returns (IDOK, IDYES, IDNO; named apart from <windows.h>'s macros).
constexpr int ID_OK = 1;
constexpr int ID_YES = 6;
constexpr int ID_NO = 7;
}  // namespace mb

class OsPort {
public:
    virtual ~OsPort() = default;

    // --- Window search and enumeration -------------------------------------------------
    // A null pointer stands for "any class" / "any title".
    virtual Wnd FindWindow(const std::string* className, const std::string* title) = 0;
    virtual Wnd FindWindowEx(Wnd parent, Wnd childAfter, const std::string* className,
                             const std::string* title) = 0;
    // Top-level windows in Z order; the callback returns false to stop.
    virtual void EnumWindows(const std::function<bool(Wnd)>& callback) = 0;
    virtual Wnd WindowFromPoint(Point pt) = 0;
    // Parent of a child, owner of an owned top-level window, 0 otherwise.
    virtual Wnd GetParent(Wnd wnd) = 0;
    virtual bool IsWindow(Wnd wnd) = 0;
    virtual bool IsWindowVisible(Wnd wnd) = 0;
    virtual bool IsIconic(Wnd wnd) = 0;
    virtual bool IsHungAppWindow(Wnd wnd) = 0;
    // Whether the window's thread handles messages: SendMessageTimeout of WM_NULL with
    // SMTO_ABORTIFHUNG, waiting at most `timeoutMs`. False at once for a window the system
    // already considers hung and for one that is gone.
    virtual bool IsWindowResponsive(Wnd wnd, std::uint32_t timeoutMs) = 0;

    // --- Texts, rectangles, placement --------------------------------------------------
    // Title and class name, at most `maxBytes` bytes (the toolkit passes 255).
    virtual std::string GetWindowText(Wnd wnd, std::size_t maxBytes) = 0;
    virtual std::string GetClassName(Wnd wnd, std::size_t maxBytes) = 0;
    virtual bool GetWindowRect(Wnd wnd, Rect& out) = 0;
    // The normal (restored) rectangle of the window placement, in screen coordinates.
    virtual bool GetNormalRect(Wnd wnd, Rect& out) = 0;
    virtual bool ShowWindow(Wnd wnd, int command) = 0;
    // SetWindowPos with HWND_TOPMOST / HWND_NOTOPMOST, no move, no size.
    virtual bool SetTopmost(Wnd wnd, bool topmost) = 0;

    // --- Threads, foreground, focus, input attachment ---------------------------------
    // The window's thread, and in `process` its process (0 with no window): one asking.
    virtual ThreadId GetWindowThreadId(Wnd wnd, ProcessId& process) = 0;
    virtual ThreadId GetCurrentThreadId() = 0;
    virtual Wnd GetForegroundWindow() = 0;
    virtual bool SetForegroundWindow(Wnd wnd) = 0;
    virtual bool BringWindowToTop(Wnd wnd) = 0;
    // Returns the window that had the focus before, 0 on failure.
    virtual Wnd SetFocus(Wnd wnd) = 0;
    virtual bool AttachThreadInput(ThreadId from, ThreadId to, bool attach) = 0;
    virtual bool GetForegroundLockTimeout(std::uint32_t& out) = 0;
    virtual bool SetForegroundLockTimeout(std::uint32_t value) = 0;

    // --- Messages and synthesized input ------------------------------------------------
    virtual bool PostMessage(Wnd wnd, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam) = 0;
    // Sends and waits for the answer at most `timeoutMs` (SMTO_ABORTIFHUNG: not at all for a
    // thread the system considers hung); messages sent to this thread meanwhile are handled.
    // Whether the window answered in time.
    virtual bool SendMessageTimeout(Wnd wnd, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam, std::uint32_t timeoutMs) = 0;
    virtual void KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) = 0;
    // A synthesized mouse event (button flags; 0 = a move only) at the screen point `at`. The
    // point travels with the event, so it lands there even when the cursor moves again before
    // the system has processed it.
    virtual void MouseEvent(std::uint32_t flags, Point at) = 0;
    virtual bool GetCursorPos(Point& out) = 0;
    virtual bool SetCursorPos(Point pt) = 0;
    virtual std::uint32_t MapVirtualKey(std::uint32_t code, std::uint32_t mapType) = 0;
    virtual int GetSystemMetrics(int index) = 0;

    // --- System ------------------------------------------------------------------------
    virtual bool GetVersion(OsVersion& out) = 0;
    // Waits this long. Meanwhile the thread answers messages that other threads send it and
    // repaints its windows; input and posted messages stay queued for the message loop.
    virtual void Sleep(std::uint32_t milliseconds) = 0;
    // win.ini through GetProfileString / WriteProfileString; value nullptr deletes the key.
    virtual std::string GetProfileString(const std::string& section, const std::string& key,
                                         const std::string& defaultValue, std::size_t maxBytes) = 0;
    virtual bool WriteProfileString(const std::string& section, const std::string& key,
                                    const std::string* value) = 0;
    // The process's command line, whole (as GetCommandLineW gives it), in UTF-8.
    virtual std::string GetCommandLine() = 0;
    virtual int MessageBox(Wnd owner, const std::string& text, const std::string& caption,
                           std::uint32_t flags) = 0;

    // --- Files (the settings file) ------------------------------------------------------
    // Every path here, given or returned, is UTF-8 (see the top of this file).
    // Full path of the running executable.
    virtual std::string GetModuleFileName() = 0;
    // The user's application-data folder (no trailing separator); empty when unknown.
    virtual std::string GetAppDataFolder() = 0;
    virtual bool FileExists(const std::string& path) = 0;
    // Whether a new file can be created in the folder (tried, not guessed from attributes).
    virtual bool IsFolderWritable(const std::string& folder) = 0;
    virtual bool CreateFolder(const std::string& folder) = 0;
    // Whole file; false when it cannot be read (a missing file is a failure here).
    virtual bool ReadFile(const std::string& path, std::string& bytes) = 0;
    // Writes a temporary file in the same folder, flushes it and renames it over `path`,
    // so that `path` holds either the old or the new content after any failure. When no file
    // can be created in that folder (a user who may change the file but not the folder), an
    // existing `path` is rewritten in place and flushed instead.
    virtual bool ReplaceFile(const std::string& path, const std::string& bytes) = 0;
    // Whether the file carries the read-only mark (false when it does not exist).
    virtual bool IsFileReadOnly(const std::string& path) = 0;
    // Text of a file in a Unicode encoding (without its byte-order mark) converted to code page
    // 932, and back (a file's content, whatever the encoding of its path). A character that code page 932 lacks becomes "?". With TextEncoding::Cp932
    // the bytes are returned unchanged.
    virtual std::string TextToCp932(const std::string& bytes, TextEncoding from) = 0;
    virtual std::string Cp932ToText(const std::string& cp932, TextEncoding to) = 0;
    // Text of a file in an encoding (a Unicode one without its mark) in UTF-8, and back; for
    // the word history, which keeps every character. Code page 932 converts as the system does.
    virtual std::string TextToUtf8(const std::string& bytes, TextEncoding from) = 0;
    virtual std::string Utf8ToText(const std::string& utf8, TextEncoding to) = 0;

    // --- Clipboard ---------------------------------------------------------------------
    // Puts the UTF-8 text as CF_UNICODETEXT (exactly), CF_TEXT (the system's conversion to code
    // page 932) and CF_LOCALE Japanese, marked with the three formats that keep it out of the
    // clipboard history, the cloud clipboard and monitoring tools (each holding the DWORD 0).
    // Retries opening for a short while.
    virtual bool SetClipboardText(Wnd owner, const std::string& utf8) = 0;
    // Reads CF_UNICODETEXT in UTF-8, else CF_TEXT converted from code page 932. `utf8` is empty
    // and the result true when the clipboard holds no text; false when it cannot be opened.
    virtual bool GetClipboardText(Wnd owner, std::string& utf8) = 0;
    virtual Wnd SetClipboardViewer(Wnd wnd) = 0;
    virtual bool ChangeClipboardChain(Wnd wnd, Wnd next) = 0;

    // --- Hotkeys, atoms, mutex ----------------------------------------------------------
    virtual bool RegisterHotKey(Wnd wnd, int id, std::uint32_t modifiers, std::uint32_t key) = 0;
    virtual bool UnregisterHotKey(Wnd wnd, int id) = 0;
    // Atom names in UTF-8; a name holds at most 255 UTF-16 units.
    virtual std::uint16_t GlobalAddAtom(const std::string& utf8) = 0;
    virtual std::string GlobalGetAtomName(std::uint16_t atom) = 0;
    virtual void GlobalDeleteAtom(std::uint16_t atom) = 0;
    // Creates the named mutex; `alreadyExisted` tells whether another process had it.
    // Returns false when it could not be created at all. The handle stays open until
    // ReleaseNamedMutex or the end of the process.
    virtual bool CreateNamedMutex(const std::string& name, bool& alreadyExisted) = 0;
    virtual void ReleaseNamedMutex() = 0;

    // --- DDE, shell -------------------------------------------------------------------
    // One DDEML client conversation: connect, poke `item` with `data` (CF_TEXT, the bytes
    // plus a terminating NUL), disconnect. Returns whether the server accepted the poke. The
    // caller waits a bounded time, answering sent messages: a conversation that does not open
    // within a second (opening one waits for every top-level window's answer) is given up and
    // gets no poke, and the poke ends at `timeoutMs`.
    virtual bool DdePoke(const std::string& service, const std::string& topic,
                         const std::string& item, const std::string& data,
                         std::uint32_t timeoutMs) = 0;
    // ShellExecute with the verb "Open"; the target (a file's path or a URL) in UTF-8.
    virtual bool ShellOpen(Wnd owner, const std::string& url, int showCommand) = 0;

    // --- Text conversion ----------------------------------------------------------------
    // The code page 932 text in UTF-8, and UTF-8 text in code page 932, as the system converts
    // them (a character that code page 932 lacks becomes the system's best fit or "?").
    virtual std::string Cp932ToUtf8(const std::string& cp932) = 0;
    virtual std::string Utf8ToCp932(const std::string& utf8) = 0;

    // --- Sending: receipts and waits that end early -------------------------------------
    // A port that cannot answer one of these (a test double for files only) keeps the
    // defaults: no clock, no text, nobody elevated, no key held, no answer.
    //
    // Milliseconds from a fixed point, never going back, to the millisecond (the performance
    // counter: GetTickCount64 moves in steps of a clock tick, 15.6 ms on most machines).
    virtual std::uint64_t TickCountMs() { return 0; }
    // While on, a Sleep of a few milliseconds lasts about as long as asked instead of up to a
    // clock tick (the system's timer resolution raised to 1 ms, timeBeginPeriod); off puts it
    // back. Calls pair up; for the time a wait polls in short slices only.
    virtual void UseFineTimer(bool on) { (void)on; }
    // The text of another program's control in UTF-8, waiting at most `timeoutMs` for its
    // thread (SMTO_ABORTIFHUNG), in one round trip. At most `enoughBytes` + 1 characters are
    // read: enough to tell whether the text is one of at most `enoughBytes` UTF-8 bytes (a
    // longer text comes back cut, and longer than that one). False when the control is gone or
    // did not answer in time.
    virtual bool ReadControlText(Wnd wnd, std::uint32_t timeoutMs, std::size_t enoughBytes,
                                 std::string& utf8) {
        (void)wnd, (void)timeoutMs, (void)enoughBytes, (void)utf8;
        return false;
    }
    // Whether the window's process, `process` as GetWindowThreadId gave it a moment ago, runs at
    // a higher integrity level than this one (an elevated program, whose windows drop the
    // messages this process posts). False when its token cannot be read.
    virtual bool RunsAtHigherIntegrity(Wnd wnd, ProcessId process) {
        (void)wnd, (void)process;
        return false;
    }
    // Whether Shift, Ctrl, Alt or a Windows key is held down at this moment.
    virtual bool IsModifierKeyDown() { return false; }
    // SendMessageTimeout (SMTO_ABORTIFHUNG) that also gives the window's answer in `result`.
    virtual bool SendMessageResult(Wnd wnd, std::uint32_t message, std::uintptr_t wParam,
                                   std::intptr_t lParam, std::uint32_t timeoutMs,
                                   std::intptr_t& result) {
        (void)wnd, (void)message, (void)wParam, (void)lParam, (void)timeoutMs;
        result = 0;
        return false;
    }

    // --- Clipboard contents kept and put back -----------------------------------------
    // The clipboard's sequence number (GetClipboardSequenceNumber): it changes with every
    // change of the clipboard's contents, whoever makes it.
    virtual std::uint32_t GetClipboardSequenceNumber() = 0;
    // Copies the clipboard's contents: every format whose data is global memory and can be
    // read. A format that cannot be read (a bitmap or metafile handle, private data, a delayed
    // format whose owner is gone) is left out. A text form that is just what the system makes
    // from the first text form is left out as well: it is made again the same way. Nothing is
    // read when the clipboard's owner is another program's window that does not answer (reading
    // a delayed format would wait for it). False when nothing could be read. The rules of what
    // is copied: port/ClipboardForms.h.
    virtual bool SaveClipboard(Wnd owner, ClipboardSnapshot& out) = 0;
    // Empties the clipboard and puts the snapshot's formats on it, with `owner` as its owner;
    // but only while the clipboard still holds what `owner` put there last and its sequence
    // number is `expectedSequence` (checked with the clipboard open, so that no other program's
    // copy can come between). Whether it was put back.
    virtual bool RestoreClipboard(Wnd owner, const ClipboardSnapshot& snapshot,
                                  std::uint32_t expectedSequence) = 0;

    // --- Locale-aware comparison ----------------------------------------------------------
    // Two code page 932 texts compared as CompareString does in the user's locale with
    // NORM_IGNORECASE: negative, 0 or positive. Letters that differ only in case are equal,
    // full-width and non-Latin ones too (ＡＢ and ａｂ, Α and α); width and kana type count.
    virtual int CompareStringIgnoringCase(const std::string& a, const std::string& b) = 0;
};

}  // namespace quorlin
