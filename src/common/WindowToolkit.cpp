// The window toolkit.
#include "common/WindowToolkit.h"

#include <algorithm>
#include <limits>

#include "text/Cp932Bytes.h"

namespace quorlin {

namespace {

// The text up to the first NUL, at most kMaxWindowTextBytes bytes ending on a character
// boundary, as a 256-byte buffer holds it.
std::string AsBufferText(std::string text) {
    std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    if (text.size() > kMaxWindowTextBytes) text = Cp932Truncate(text, kMaxWindowTextBytes);
    return text;
}

// The shortest a title cut at the buffer's bound can be: one byte less when a double-byte
// character stood across it.
constexpr std::size_t kShortestCutTitle = kMaxWindowTextBytes - 1;

// A window walk never needs more steps than this; a parent cycle stops it.
constexpr int kMaxParentSteps = 64;

}  // namespace

ResponseCheck::ResponseCheck(OsPort& port, std::uint32_t timeoutMs)
    : port_(port), timeoutMs_(timeoutMs), self_(port.GetCurrentThreadId()) {}

const ResponseCheck::Owner* ResponseCheck::OwnerOf(Wnd wnd) {
    for (const Owner& known : owners_)
        if (known.wnd == wnd) return &known;
    ProcessId process = 0;
    const ThreadId thread = port_.GetWindowThreadId(wnd, process);
    // A window that is not there is asked again.
    if (thread == 0) return nullptr;
    owners_.push_back(Owner{wnd, thread, process});
    return &owners_.back();
}

ThreadId ResponseCheck::ThreadOf(Wnd wnd) {
    const Owner* owner = OwnerOf(wnd);
    return owner ? owner->thread : 0;
}

ProcessId ResponseCheck::ProcessOf(Wnd wnd) {
    const Owner* owner = OwnerOf(wnd);
    return owner ? owner->process : 0;
}

bool ResponseCheck::Answers(Wnd wnd) {
    const ThreadId thread = ThreadOf(wnd);
    if (thread == 0) return false;  // no such window: nothing to wait for, nothing to act on
    if (thread == self_) return true;
    if (std::find(silent_.begin(), silent_.end(), thread) != silent_.end()) return false;
    if (std::find(answered_.begin(), answered_.end(), thread) != answered_.end()) return true;
    if (port_.IsWindowResponsive(wnd, timeoutMs_)) {
        answered_.push_back(thread);
        return true;
    }
    silent_.push_back(thread);
    return false;
}

void ResponseCheck::NoteAnswered(ThreadId thread) {
    if (thread == 0 || thread == self_) return;
    if (std::find(answered_.begin(), answered_.end(), thread) == answered_.end())
        answered_.push_back(thread);
}

Wnd GetTopLevelWindow(OsPort& port, Wnd wnd) {
    for (int step = 0; wnd != 0 && step < kMaxParentSteps; ++step) {
        const Wnd parent = port.GetParent(wnd);
        if (parent == 0 || parent == wnd) return wnd;
        wnd = parent;
    }
    return wnd;
}

bool ForceBringToTop(OsPort& port, Wnd wnd) {
    ResponseCheck answers(port);
    return ForceBringToTop(port, answers, wnd);
}

bool ForceBringToTop(OsPort& port, ResponseCheck& answers, Wnd wnd, ThreadId* keptJoined) {
    if (keptJoined) *keptJoined = 0;
    if (!answers.Answers(wnd)) return false;
    // A window already in front (found and brought up a moment ago) stays there.
    if (port.GetForegroundWindow() == wnd) return true;
    const ThreadId target = answers.ThreadOf(wnd);

    // Most of the time the system lets the window come to the front at the first asking: then
    // it is in front, and the join below, which costs several times as much, is not needed. The
    // request is made with this thread's input joined to the window's thread, so that this
    // thread carries the activation out before the call returns; asked from apart, the window's
    // thread does it later on its own, and a focus change made meanwhile can be undone by it.
    const ThreadId self = port.GetCurrentThreadId();
    const bool joined = target != self && target != 0 && self != 0 &&
                        port.AttachThreadInput(self, target, true);
    const bool inFront = port.SetForegroundWindow(wnd) && port.GetForegroundWindow() == wnd;
    if (joined && inFront && keptJoined) {
        *keptJoined = target;
        return true;
    }
    if (joined) port.AttachThreadInput(self, target, false);
    if (inFront) return true;

    // The foreground lock refused it. Attach the target's thread to the foreground thread, so
    // that the system lets the window come to the top, and lift the foreground lock for the one
    // call. A foreground window that does not answer is left alone: joined to it, the activation
    // would wait for it.
    const Wnd frontWindow = port.GetForegroundWindow();
    const ThreadId front = answers.ThreadOf(frontWindow);
    const bool attach = target != front && front != 0 && answers.Answers(frontWindow);
    if (attach) port.AttachThreadInput(target, front, true);

    // The time-out is only changed when it could be read, so that it can be put back.
    std::uint32_t savedTimeout = 0;
    const bool haveTimeout = port.GetForegroundLockTimeout(savedTimeout);
    if (haveTimeout) port.SetForegroundLockTimeout(0);
    const bool result = port.BringWindowToTop(wnd);
    if (haveTimeout) port.SetForegroundLockTimeout(savedTimeout);

    if (attach) port.AttachThreadInput(target, front, false);
    return result;
}

void ClickCaption(OsPort& port, Wnd wnd) {
    ResponseCheck answers(port);
    ClickCaption(port, answers, wnd);
}

void ClickCaption(OsPort& port, ResponseCheck& answers, Wnd wnd) {
    // Restoring waits for the window's thread; the clicks are for a window that handles them.
    if (!answers.Answers(wnd)) return;
    if (port.IsIconic(wnd)) port.ShowWindow(wnd, sw::RESTORE);
    const std::int32_t halfCaption = port.GetSystemMetrics(sm::CYCAPTION) / 2;

    // Without the placement there is no place to click.
    Rect normal;
    if (!port.GetNormalRect(wnd, normal)) return;
    const std::int64_t x = std::int64_t{normal.left} + (std::int64_t{normal.right} - normal.left) / 2;
    const std::int64_t y = std::int64_t{normal.top} + halfCaption;
    const Point at{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};

    // Injected mouse input is processed later than the call returns: every click carries its
    // point, and the way back is an injected move too, so that the clicks cannot land wherever
    // the cursor has gone in the meantime.
    Point saved;
    const bool haveSaved = port.GetCursorPos(saved);
    port.SetCursorPos(at);
    port.MouseEvent(input::MOUSEEVENTF_MIDDLEDOWN, at);
    port.MouseEvent(input::MOUSEEVENTF_MIDDLEUP, at);
    port.MouseEvent(input::MOUSEEVENTF_MIDDLEDOWN, at);
    port.MouseEvent(input::MOUSEEVENTF_MIDDLEUP, at);
    if (haveSaved) port.MouseEvent(0, saved);
}

TWindowsKind WindowsKindOf(bool queryOk, const OsVersion& version) {
    if (!queryOk) return TWindowsKind::wkOther;
    switch (version.platform) {
        case 1:  // the Windows 9x family
            if (version.major == 4 && version.minor == 0) return TWindowsKind::wkWin95;
            if ((version.major == 4 && version.minor > 0) || version.major > 4)
                return TWindowsKind::wkWin98;
            return TWindowsKind::wkOther;
        case 2:  // NT
            if (version.major == 4) return TWindowsKind::wkWinNT4;
            if (version.major > 4) return TWindowsKind::wkWin2000;
            return TWindowsKind::wkOther;
        default:
            return TWindowsKind::wkOther;
    }
}

TWindowsKind GetWindowsKind(OsPort& port) {
    OsVersion version;
    const bool ok = port.GetVersion(version);
    return WindowsKindOf(ok, version);
}

Wnd FindTargetFrame(OsPort& port, bool useClassFallback, const std::string& caption,
                    const std::string& frameClass) {
    const Wnd frame = FindWindowByCaption(port, caption);
    if (frame != 0 || !useClassFallback) return frame;
    return port.FindWindow(&frameClass, nullptr);
}

Wnd FindTargetControl(OsPort& port, bool useClassFallback, const std::string& caption,
                      const std::string& frameClass, const std::string& controlClass,
                      std::int32_t offsetX, std::int32_t offsetY) {
    ResponseCheck answers(port);
    return FindTargetControl(port, answers, useClassFallback, caption, frameClass, controlClass,
                             offsetX, offsetY);
}

Wnd FindTargetControl(OsPort& port, ResponseCheck& answers, bool useClassFallback,
                      const std::string& caption, const std::string& frameClass,
                      const std::string& controlClass, std::int32_t offsetX, std::int32_t offsetY) {
    const Wnd frame = FindTargetFrame(port, useClassFallback, caption, frameClass);
    return FindTargetControlIn(port, answers, frame, controlClass, offsetX, offsetY);
}

Wnd FindTargetControlIn(OsPort& port, ResponseCheck& answers, Wnd frame,
                        const std::string& controlClass, std::int32_t offsetX,
                        std::int32_t offsetY, ThreadId* keptJoined) {
    if (keptJoined) *keptJoined = 0;
    if (frame == 0) return 0;
    // A dictionary that does not answer could not be served: it is neither brought up nor used.
    if (!answers.Answers(frame)) return 0;

    Rect rect;
    const bool haveRect = port.GetWindowRect(frame, rect);
    // The dictionary comes to the top even when its box is not found below.
    ForceBringToTop(port, answers, frame, keptJoined);
    if (!haveRect) return 0;

    // Offsets come from the settings file: a point off the coordinate range finds nothing.
    const std::int64_t x = std::int64_t{rect.left} + offsetX;
    const std::int64_t y = std::int64_t{rect.top} + offsetY;
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    if (x < lo || x > hi || y < lo || y > hi) return 0;

    const Wnd control =
        port.WindowFromPoint(Point{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    if (control == 0) return 0;
    if (GetWindowClassName(port, control) != AsBufferText(controlClass)) return 0;
    return control;
}

std::string GetWindowCaption(OsPort& port, Wnd wnd) {
    return AsBufferText(port.GetWindowText(wnd, kMaxWindowTextBytes));
}

std::string GetWindowClassName(OsPort& port, Wnd wnd) {
    return AsBufferText(port.GetClassName(wnd, kMaxWindowTextBytes));
}

bool CaptionMatches(const std::string& readTitle, const std::string& caption) {
    return readTitle == AsBufferText(caption);
}

Wnd FindWindowByCaption(OsPort& port, const std::string& caption, const std::string* className) {
    const Wnd exact = port.FindWindow(className, &caption);
    if (exact != 0 || caption.size() < kShortestCutTitle) return exact;
    // The caption is as long as a cut title: a window whose title is longer matches when its cut
    // is the caption. A title equal to it was found above.
    Wnd found = 0;
    port.EnumWindows([&](Wnd w) {
        if (className && GetWindowClassName(port, w) != AsBufferText(*className)) return true;
        if (!CaptionMatches(GetWindowCaption(port, w), caption)) return true;
        found = w;
        return false;
    });
    return found;
}

bool StoredBoxMatches(OsPort& port, Wnd box, const std::string& controlClass,
                      const std::string& caption, const std::string& frameClass,
                      Wnd* topLevel) {
    // A window that is gone has no class name: only a record without one needs IsWindow.
    if (box == 0 || (controlClass.empty() && !port.IsWindow(box)) ||
        GetWindowClassName(port, box) != controlClass)
        return false;
    const Wnd top = GetTopLevelWindow(port, box);
    if (topLevel) *topLevel = top;
    return CaptionMatches(GetWindowCaption(port, top), caption) ||
           GetWindowClassName(port, top) == frameClass;
}

}  // namespace quorlin
