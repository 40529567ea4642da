// The fake desktop's text boxes, virtual clock, integrity levels and modifier keys: what the
// send receipts and the waits that end early need.
#include "port/fake/FakeDesktop.h"

namespace quorlin {

namespace {
constexpr std::uint32_t kEmSetLimitText = 0x00C5;
constexpr std::uint32_t kEmGetLimitText = 0x00D5;
// The limit a box takes when a set-limit message carries 0.
constexpr std::uint32_t kDefaultLimit = 30000;

// Replaces the selection (all or nothing: the caret stands at the end) with `s`.
void Insert(FakeBox& box, const std::string& s) {
    // With "abc" all selected, inserting "x" leaves "x"; the selection is then gone, so a
    // following "y" is added and gives "xy".
    if (box.allSelected) box.text.clear();
    box.text += s;
    box.allSelected = false;
}
}  // namespace

// The first call for a handle creates its box, and from then on PostMessage delivers to it.
FakeBox& FakeDesktop::Box(Wnd wnd) { return boxes[wnd]; }

void FakeDesktop::PostToBox(Wnd wnd, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) {
    FakeBox& box = boxes[wnd];
    FakeBox::Posted m;
    // With the clock at 100 and a delay of 50 the message is due at 150 and waits for the Sleep
    // that reaches that time.
    m.due = clockMs + box.handleDelayMs;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    box.queue.push_back(m);
    // Without a delay the message is handled before PostMessage returns, unless the window's
    // thread hangs.
    if (box.handleDelayMs == 0) RunBoxes();
}

void FakeDesktop::RunBoxes() {
    for (auto& [wnd, box] : boxes) {
        const FakeWindow* w = Find(wnd);
        // The box of a hung or vanished window keeps its queue, so the messages are handled in a
        // later run once the window answers. The current thread is never held back here.
        if (!w || (w->thread != currentThread && IsThreadHung(w->thread))) continue;
        // Messages keep their posting order. A front message due at 150 holds back a later one due
        // at 120, even when the clock stands at 130.
        while (!box.queue.empty() && box.queue.front().due <= clockMs) {
            // Copied and taken off the queue before handling, since onEnter receives the box and
            // may change its queue.
            const FakeBox::Posted m = box.queue.front();
            box.queue.pop_front();
            HandleInBox(box, m);
        }
    }
}

void FakeDesktop::HandleInBox(FakeBox& box, const FakeBox::Posted& m) {
    // Recorded for every message, also for those that have no effect below.
    box.handled.push_back(m.message);
    switch (m.message) {
    // Only the range 0 to -1 selects everything; any other range clears the flag, so the next
    // insertion appends.
    case msg::EM_SETSEL: box.allSelected = m.wParam == 0 && m.lParam == -1; break;
    // The clipboard is read when the message is handled, not when it is posted: if the text
    // changes during the delay, the new text is pasted.
    case msg::WM_PASTE: Insert(box, clipboardHasText ? clipboardText : std::string()); break;
    // One message carries one byte, so a character of three UTF-8 bytes needs three messages.
    case msg::WM_CHAR: Insert(box, std::string(1, static_cast<char>(m.wParam))); break;
    case msg::WM_KEYDOWN:
        if (m.wParam == vk::RETURN && box.onEnter) box.onEnter(box);
        break;
    case kEmSetLimitText:
        if (box.hasLimit) box.limit = m.wParam ? static_cast<std::uint32_t>(m.wParam) : kDefaultLimit;
        break;
    default: break;
    }
}

std::uint64_t FakeDesktop::TickCountMs() { return clockMs; }

void FakeDesktop::UseFineTimer(bool on) {
    FakeCall& call = Log(PortCall::UseFineTimer);
    call.result = on;
    // Each switch on needs its switch off to bring the depth back. The logged result is the
    // requested state, not a success.
    fineTimerDepth += on ? 1 : -1;
}

bool FakeDesktop::ReadControlText(Wnd wnd, std::uint32_t timeoutMs, std::size_t enoughBytes,
                                  std::string& utf8) {
    FakeCall& call = Log(PortCall::ReadControlText, wnd);
    call.timeoutMs = timeoutMs;
    utf8.clear();
    const FakeWindow* w = Find(wnd);
    auto box = boxes.find(wnd);
    call.result = !ShouldFail(PortCall::ReadControlText) && w && box != boxes.end() &&
                  box->second.readable && !(w->thread != currentThread && IsThreadHung(w->thread));
    // A hung window costs the whole timeout. It is added to responseWaitMs alone; clockMs stays
    // where it is.
    if (w && w->thread != currentThread && IsThreadHung(w->thread)) responseWaitMs += timeoutMs;
    if (call.result) {
        // As WM_GETTEXT into a buffer of enoughBytes + 1 characters: cut after as many
        // characters (a UTF-8 lead byte starts each).
        const std::string& text = box->second.text;
        std::size_t chars = 0, end = 0;
        // With enoughBytes 2 the limit is three characters: "あbcd" stops before "d" and yields
        // "あbc", five bytes. The result can thus be longer than enoughBytes, but never ends inside
        // a character.
        for (; end < text.size(); ++end) {
            if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) continue;
            if (chars == enoughBytes + 1) break;
            ++chars;
        }
        utf8 = text.substr(0, end);
    }
    call.text = utf8;
    return call.result;
}

bool FakeDesktop::RunsAtHigherIntegrity(Wnd wnd, ProcessId process) {
    FakeCall& call = Log(PortCall::RunsAtHigherIntegrity, wnd);
    call.a = process;
    const FakeWindow* w = Find(wnd);
    // The level must be strictly higher. An unknown window and an injected failure both read as
    // false.
    call.result = !ShouldFail(PortCall::RunsAtHigherIntegrity) && w && w->integrity > ownIntegrity;
    return call.result;
}

bool FakeDesktop::IsModifierKeyDown() {
    FakeCall& call = Log(PortCall::IsModifierKeyDown);
    // No failure can be injected here. With a limit of 200 the key is down at 199 and up at 200,
    // so sleeping releases it.
    call.result = clockMs < modifierHeldUntilMs;
    return call.result;
}

// The common start of both sending methods. On true the message may be delivered, and the caller
// must fill in ret and result through `index`; on false the entry is complete.
bool FakeDesktop::LogSentMessage(PortCall fn, Wnd wnd, std::uint32_t message,
                                 std::uintptr_t wParam, std::intptr_t lParam,
                                 std::uint32_t timeoutMs, std::size_t& index) {
    Log(fn, wnd, message, wParam, static_cast<std::uint64_t>(lParam));
    index = log.size() - 1;
    log[index].timeoutMs = timeoutMs;
    const FakeWindow* w = Find(wnd);
    if (ShouldFail(fn) || !w) {
        log[index].result = false;
        return false;
    }
    if (w->thread != currentThread && IsThreadHung(w->thread)) {
        responseWaitMs += timeoutMs;
        log[index].result = false;
        return false;
    }
    return true;
}

bool FakeDesktop::SendMessageResult(Wnd wnd, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam, std::uint32_t timeoutMs,
                                    std::intptr_t& result) {
    // Set before the checks, so a failed call gives 0 and no old value.
    result = 0;
    std::size_t index = 0;
    if (!LogSentMessage(PortCall::SendMessageResult, wnd, message, wParam, lParam, timeoutMs,
                        index))
        return false;
    // A sent message is handled before the posted ones still waiting in the queue.
    auto box = boxes.find(wnd);
    // Only a box with hasLimit answers the limit messages itself; without it they go to
    // onSendMessage like any other.
    if (box != boxes.end() && box->second.hasLimit && message == kEmGetLimitText) {
        result = static_cast<std::intptr_t>(box->second.limit);
    } else if (box != boxes.end() && box->second.hasLimit && message == kEmSetLimitText) {
        box->second.limit = wParam ? static_cast<std::uint32_t>(wParam) : kDefaultLimit;
    } else if (onSendMessage) {
        result = onSendMessage(wnd, message, wParam, lParam);
    }
    log[index].ret = static_cast<std::uint64_t>(result);
    log[index].result = true;
    return true;
}

}  // namespace quorlin
