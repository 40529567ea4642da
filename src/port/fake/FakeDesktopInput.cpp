// The in-memory desktop's threads, foreground, focus, input attachment, messages and
// synthesized input. Each method first consumes an injected failure of its own call, then acts
// on the records, and logs exactly one FakeCall.
#include "port/fake/FakeDesktop.h"

#include <algorithm>

namespace quorlin {

// --- Threads, foreground, focus, input attachment ---------------------------------------------

ThreadId FakeDesktop::GetWindowThreadId(Wnd wnd, ProcessId& process) {
    FakeCall& call = Log(PortCall::GetWindowThreadId, wnd);
    FakeWindow* w = Find(wnd);
    // Cleared before the checks, so that a failed call never leaves the caller an old process id.
    process = 0;
    if (ShouldFail(PortCall::GetWindowThreadId) || !w) {
        call.result = false;
        return 0;
    }
    // A window without a process of its own reports its thread id instead: thread 12 with process
    // 0 gives process 12.
    process = w->process != 0 ? w->process : w->thread;
    call.ret = w->thread;
    call.a = process;
    return w->thread;
}

ThreadId FakeDesktop::GetCurrentThreadId() {
    FakeCall& call = Log(PortCall::GetCurrentThreadId);
    if (ShouldFail(PortCall::GetCurrentThreadId)) {
        call.result = false;
        return 0;
    }
    call.ret = currentThread;
    return currentThread;
}

// Climbs the parents until a window has none. A handle without a record is returned as it is,
// which is why callers still test Find(top). The bound of 256 steps ends the climb when parents
// form a ring.
Wnd FakeDesktop::TopLevelOf(Wnd wnd) {
    Wnd top = wnd;
    for (int depth = 0; depth < 256; ++depth) {
        FakeWindow* w = Find(top);
        if (!w || w->parent == 0) break;
        top = w->parent;
    }
    return top;
}

Wnd FakeDesktop::GetForegroundWindow() {
    FakeCall& call = Log(PortCall::GetForegroundWindow);
    if (ShouldFail(PortCall::GetForegroundWindow)) {
        call.result = false;
        return 0;
    }
    call.ret = foreground;
    // Having no foreground window is logged as a false result, just like an injected failure; both
    // return 0.
    call.result = foreground != 0;
    return foreground;
}

bool FakeDesktop::SetForegroundWindow(Wnd wnd) {
    FakeCall& call = Log(PortCall::SetForegroundWindow, wnd);
    // Comes before the checks, so it runs for a refused call as well.
    NoteWaitOn(call, wnd);
    const Wnd top = TopLevelOf(wnd);
    // ShouldFail stands first because || stops at the first true operand: placed later, an
    // injected failure could stay unconsumed. With foregroundLock set, the calling thread must
    // share input with the foreground window's thread.
    if (ShouldFail(PortCall::SetForegroundWindow) || !Find(top) ||
        (foregroundLock && !SharesForegroundInput(currentThread))) {
        call.result = false;
        return false;
    }
    // A child handle brings up its top-level window, never the child itself.
    foreground = top;
    ToFront(top);
    // Activation gives the window the focus unless it already lies inside it.
    if (TopLevelOf(focus) != top) focus = top;
    return true;
}

bool FakeDesktop::BringWindowToTop(Wnd wnd) {
    FakeCall& call = Log(PortCall::BringWindowToTop, wnd);
    NoteWaitOn(call, wnd);
    const Wnd top = TopLevelOf(wnd);
    if (ShouldFail(PortCall::BringWindowToTop) || !Find(top)) {
        call.result = false;
        return false;
    }
    // Here the target's thread must share the foreground input, not the calling thread as in
    // SetForegroundWindow. The focus is not touched, and ToFront below runs whether or not the
    // foreground moved.
    if (foregroundLock && SharesForegroundInput(Find(top)->thread)) foreground = top;
    ToFront(top);
    return true;
}

bool FakeDesktop::SharesForegroundInput(ThreadId thread) {
    // With no foreground window the lock holds nothing back.
    FakeWindow* front = Find(foreground);
    if (!front) return true;
    // A pair counts in either direction, but only directly: with 1 attached to 2 and 2 to 3,
    // thread 1 does not share input with 3.
    return thread == front->thread || attached.count({thread, front->thread}) ||
           attached.count({front->thread, thread});
}

Wnd FakeDesktop::SetFocus(Wnd wnd) {
    FakeCall& call = Log(PortCall::SetFocus, wnd);
    NoteWaitOn(call, wnd);
    FakeWindow* w = Find(wnd);
    // `ok` also guards the use of w below: it is true only when the window was found.
    bool ok = !ShouldFail(PortCall::SetFocus) && w;
    // A window of another thread can take the focus only while the two threads are attached,
    // whichever of them asked for it.
    if (ok && w->thread != currentThread) {
        ok = attached.count({currentThread, w->thread}) || attached.count({w->thread, currentThread});
    }
    if (!ok) {
        call.result = false;
        return 0;
    }
    // The result is 0 both after a failure and when nothing had the focus before; call.result in
    // the log tells them apart.
    Wnd previous = focus;
    focus = wnd;
    call.ret = previous;
    return previous;
}

bool FakeDesktop::AttachThreadInput(ThreadId from, ThreadId to, bool attach) {
    FakeCall& call = Log(PortCall::AttachThreadInput, 0, from, to, attach ? 1 : 0);
    // Joining a hung thread's input ties this thread's input to it; detaching is what frees it.
    for (ThreadId t : {from, to})
        if (attach && t != currentThread && IsThreadHung(t)) call.waitedOnHung = true;
    // A thread cannot join itself, and 0 names no thread. The hung check above has already marked
    // the entry by then, so even a refused attach can show waitedOnHung.
    if (ShouldFail(PortCall::AttachThreadInput) || from == to || from == 0 || to == 0) {
        call.result = false;
        return false;
    }
    if (attach) {
        attached.insert({from, to});
        return true;
    }
    // Detaching needs the same order as attaching: after attaching 1 to 2, detaching 2 from 1
    // returns false and the pair stays. One matching detach removes the pair however often it was
    // attached.
    call.result = attached.erase({from, to}) != 0;
    return call.result;
}

bool FakeDesktop::GetForegroundLockTimeout(std::uint32_t& out) {
    FakeCall& call = Log(PortCall::GetForegroundLockTimeout);
    if (ShouldFail(PortCall::GetForegroundLockTimeout)) {
        call.result = false;
        return false;
    }
    // `out` is written only on success; a caller that ignores the result keeps its own value.
    out = foregroundLockTimeout;
    call.ret = out;
    return true;
}

bool FakeDesktop::SetForegroundLockTimeout(std::uint32_t value) {
    FakeCall& call = Log(PortCall::SetForegroundLockTimeout, 0, value);
    if (ShouldFail(PortCall::SetForegroundLockTimeout)) {
        call.result = false;
        return false;
    }
    foregroundLockTimeout = value;
    return true;
}

// --- Messages and synthesized input --------------------------------------------------------------

bool FakeDesktop::PostMessage(Wnd wnd, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam) {
    FakeCall& call =
        Log(PortCall::PostMessage, wnd, message, wParam, static_cast<std::uint64_t>(lParam));
    call.result = !ShouldFail(PortCall::PostMessage) && Find(wnd) != nullptr;
    // Only a window with a box acts on the message. For other windows a posted message leaves
    // nothing but its log entry.
    if (call.result && boxes.count(wnd)) PostToBox(wnd, message, wParam, lParam);
    return call.result;
}

bool FakeDesktop::SendMessageTimeout(Wnd wnd, std::uint32_t message, std::uintptr_t wParam,
                                     std::intptr_t lParam, std::uint32_t timeoutMs) {
    std::size_t index = 0;
    if (!LogSentMessage(PortCall::SendMessageTimeout, wnd, message, wParam, lParam, timeoutMs,
                        index))
        return false;
    // Without a handler the answer is 0 and the call still succeeds. The entry is reached through
    // its index afterwards, because the handler may call the desktop again and make the log grow.
    std::intptr_t answer = onSendMessage ? onSendMessage(wnd, message, wParam, lParam) : 0;
    log[index].ret = static_cast<std::uint64_t>(answer);
    log[index].result = true;
    return true;
}

void FakeDesktop::KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) {
    FakeCall& call = Log(PortCall::KeybdEvent, 0, vk, scan, flags);
    // Keys are only recorded. No box gets text from them, and IsModifierKeyDown goes by the clock
    // instead.
    call.result = !ShouldFail(PortCall::KeybdEvent);
}

void FakeDesktop::MouseEvent(std::uint32_t flags, Point at) {
    FakeCall& call = Log(PortCall::MouseEvent, 0, flags, static_cast<std::uint32_t>(at.x),
                         static_cast<std::uint32_t>(at.y));
    call.result = !ShouldFail(PortCall::MouseEvent);
    // The cursor goes to the given point whatever the flags say. In the log a coordinate is kept
    // as 32 unsigned bits, so x = -1 appears as 0xFFFFFFFF.
    if (call.result) cursor = at;
}

bool FakeDesktop::GetCursorPos(Point& out) {
    FakeCall& call = Log(PortCall::GetCursorPos);
    if (ShouldFail(PortCall::GetCursorPos)) {
        call.result = false;
        return false;
    }
    out = cursor;
    call.a = static_cast<std::uint32_t>(cursor.x);
    call.b = static_cast<std::uint32_t>(cursor.y);
    return true;
}

bool FakeDesktop::SetCursorPos(Point pt) {
    FakeCall& call = Log(PortCall::SetCursorPos, 0, static_cast<std::uint32_t>(pt.x),
                         static_cast<std::uint32_t>(pt.y));
    if (ShouldFail(PortCall::SetCursorPos)) {
        call.result = false;
        return false;
    }
    cursor = pt;
    return true;
}

std::uint32_t FakeDesktop::MapVirtualKey(std::uint32_t code, std::uint32_t mapType) {
    FakeCall& call = Log(PortCall::MapVirtualKey, 0, code, mapType);
    std::uint32_t answer = 0;
    // Only mapping type 0 is answered; other types give 0, which is logged as a false result.
    if (!ShouldFail(PortCall::MapVirtualKey) && mapType == 0) {
        auto it = scanCodes.find(code);
        if (it != scanCodes.end()) {
            // An entry in scanCodes wins, even for RETURN; returnScanCode serves only when the
            // table has none for it.
            answer = it->second;
        } else if (code == vk::RETURN) {
            answer = returnScanCode;
        }
    }
    call.ret = answer;
    call.result = answer != 0;
    return answer;
}

int FakeDesktop::GetSystemMetrics(int index) {
    FakeCall& call = Log(PortCall::GetSystemMetrics, 0, static_cast<std::uint32_t>(index));
    int answer = 0;
    // Any other index gives 0 with a false result, and so does a captionHeight of 0.
    if (!ShouldFail(PortCall::GetSystemMetrics) && index == sm::CYCAPTION) answer = captionHeight;
    call.ret = static_cast<std::uint32_t>(answer);
    call.result = answer != 0;
    return answer;
}

}  // namespace quorlin
