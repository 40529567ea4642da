// The window toolkit: free functions that act on other applications' windows (follow a window up
// to its top-level window, bring a window to the top, click its caption, find a destination's
// input box again, read titles and class names) and the classification of the running system.
// They hold no state; all system access goes through the port.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "port/OsPort.h"

namespace quorlin {

enum class TWindowsKind { wkWin95, wkWin98, wkWinNT4, wkWin2000, wkOther };

// Titles and class names are read into 256-byte buffers: at most this many bytes count.
constexpr std::size_t kMaxWindowTextBytes = 255;

// How long a check waits for another program's thread to answer. A dictionary that is busy for
// longer is skipped as if it were hung.
constexpr std::uint32_t kAnswerTimeoutMs = 300;

// Asks, with a bounded wait, whether the thread of a window answers messages, before a call that
// would wait for that thread (bringing a window to the top, attaching input, activation, focus, a
// restore): such a call blocks for as long as the thread does not answer, for ever when it hangs.
// A thread that did not answer is remembered, so that one search or one hotkey waits for a hung
// program once. A thread that answered is taken at its word until ForgetAnswers, which the send
// sequence calls at each of its waits: that is when a program has time to stop answering, while
// the calls of one pass follow each other within a millisecond. Windows of the calling thread
// answer without being asked.
class ResponseCheck {
public:
    explicit ResponseCheck(OsPort& port, std::uint32_t timeoutMs = kAnswerTimeoutMs);
    bool Answers(Wnd wnd);
    // Takes a caller's own bounded call that a window of `thread` answered as the thread's
    // answer, so that it is not asked again until the answers are forgotten.
    void NoteAnswered(ThreadId thread);
    void ForgetAnswers() { answered_.clear(); }
    // The thread of a window, asked of the system once for the check's lifetime: a window stays
    // with the thread that made it, and each asking is a round trip to the window manager.
    ThreadId ThreadOf(Wnd wnd);
    // The process of a window, asked for along with its thread.
    ProcessId ProcessOf(Wnd wnd);

private:
    OsPort& port_;
    std::uint32_t timeoutMs_;
    ThreadId self_;
    std::vector<ThreadId> silent_;
    std::vector<ThreadId> answered_;
    struct Owner {
        Wnd wnd;
        ThreadId thread;
        ProcessId process;
    };
    const Owner* OwnerOf(Wnd wnd);
    std::vector<Owner> owners_;
};

Wnd GetTopLevelWindow(OsPort& port, Wnd wnd);
// The functions that wait for the window's thread skip a window whose thread does not answer:
// ForceBringToTop returns false then, ClickCaption does nothing, FindTargetControl returns 0.
// Without a check of the caller's, each call makes its own.
// ForceBringToTop asks for the window to come to the front (SetForegroundWindow, with the calling
// thread's input joined to the window's thread for the call); only when the foreground lock
// keeps it from there does it join the window's thread to the foreground thread and bring it to
// the top with the lock time-out lifted. True when the window came to the front
// or BringWindowToTop succeeded.
// With `keptJoined`, a request made with the input joined that put the window in front leaves
// the input joined to the window's thread, and *keptJoined names that thread (else 0): the
// caller, who goes on to focus a box of that thread, detaches.
bool ForceBringToTop(OsPort& port, Wnd wnd);
bool ForceBringToTop(OsPort& port, ResponseCheck& answers, Wnd wnd, ThreadId* keptJoined = nullptr);
void ClickCaption(OsPort& port, Wnd wnd);
void ClickCaption(OsPort& port, ResponseCheck& answers, Wnd wnd);
TWindowsKind GetWindowsKind(OsPort& port);
TWindowsKind WindowsKindOf(bool queryOk, const OsVersion& version);
// The top-level window FindTargetControl looks in: by its caption, else by its class.
Wnd FindTargetFrame(OsPort& port, bool useClassFallback, const std::string& caption,
                    const std::string& frameClass);
Wnd FindTargetControl(OsPort& port, bool useClassFallback, const std::string& caption,
                      const std::string& frameClass, const std::string& controlClass,
                      std::int32_t offsetX, std::int32_t offsetY);
Wnd FindTargetControl(OsPort& port, ResponseCheck& answers, bool useClassFallback,
                      const std::string& caption, const std::string& frameClass,
                      const std::string& controlClass, std::int32_t offsetX, std::int32_t offsetY);
// The same in a frame found already (0: none); `keptJoined` as for ForceBringToTop, for the
// frame brought up.
Wnd FindTargetControlIn(OsPort& port, ResponseCheck& answers, Wnd frame,
                        const std::string& controlClass, std::int32_t offsetX,
                        std::int32_t offsetY, ThreadId* keptJoined = nullptr);
std::string GetWindowCaption(OsPort& port, Wnd wnd);
std::string GetWindowClassName(OsPort& port, Wnd wnd);

// Whether a window's title (as GetWindowCaption reads it, at most 255 bytes) is the one a
// destination stored. A stored caption as long as the cut of a longer title (254 or 255 bytes)
// stands for every title that begins with it, since the picker could store no more of it.
bool CaptionMatches(const std::string& readTitle, const std::string& caption);
// The first top-level window, in Z order, whose title is the stored caption (of this class, when
// one is given): FindWindow, and for a caption that may be a cut title, the windows whose title
// begins with it.
Wnd FindWindowByCaption(OsPort& port, const std::string& caption,
                        const std::string* className = nullptr);

// Whether a destination's stored handle still names its input box: a window of the box's class
// whose top-level window has the destination's title or its frame class (exact comparisons).
// `topLevel`, when given, gets that top-level window.
bool StoredBoxMatches(OsPort& port, Wnd box, const std::string& controlClass,
                      const std::string& caption, const std::string& frameClass,
                      Wnd* topLevel = nullptr);

}  // namespace quorlin
