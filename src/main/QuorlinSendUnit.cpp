// The send sequence: pastes the word box's text into every destination of the active group,
// presses Enter there and gives the foreground back; with the rules for single dictionaries.
#include <algorithm>
#include <stdexcept>

#include "common/CommaText.h"
#include "common/IntText.h"
#include "common/WindowToolkit.h"
#include "main/QuorlinMainUnit.h"

namespace quorlin {

namespace {

// Recognition texts of the dictionaries that need more than paste and Enter.
constexpr const char* kLongmanTitle = "Longman Dictionary of Contemporary English";
constexpr const char* kLongmanFrameClass = "OM_MDIFrameWindow";
constexpr const char* kCobuildTitle = "Collins COBUILD E-Dict";
constexpr const char* kCobuildComplex = "AND CompLex 3";
constexpr const char* kPdicTitle = "Personal Dictionary for Win";
constexpr const char* kSrdTitle = "ランダムハウス英語辞典";
constexpr const char* kSrdViewClass = "AfxFrameOrView40";
constexpr const char* kSrdTextClass = "RICHEDIT";
constexpr const char* kSrdNotFoundText = "見つかりませんでした";
constexpr std::uint32_t kDdeTimeoutMs = 30 * 1000;

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The longest wait the settings dialog accepts; a hand-edited file may hold more.
constexpr std::int32_t kMaxWaitMs = 30 * 1000;

// Sleep for a stored interval: a negative value waits nothing instead of becoming an endless
// wait, one above the dialog's bound waits that bound instead of an hour.
void SleepMs(OsPort& port, std::int32_t ms) {
    port.Sleep(static_cast<std::uint32_t>(std::clamp(ms, std::int32_t{0}, kMaxWaitMs)));
}

std::intptr_t KeyLParam(std::uint32_t value) { return static_cast<std::intptr_t>(value); }

// Detaches the input of the current thread from a dictionary's thread when a pass ends.
class InputAttachment {
public:
    InputAttachment(OsPort& port, ThreadId self, ThreadId other)
        : port_(port), self_(self), other_(other) {}
    ~InputAttachment() {
        if (active) port_.AttachThreadInput(self_, other_, false);
    }
    InputAttachment(const InputAttachment&) = delete;
    InputAttachment& operator=(const InputAttachment&) = delete;
    bool active = false;

private:
    OsPort& port_;
    ThreadId self_, other_;
};

// The top-level, untitled window owned by `owner` that holds the not-found text.
Wnd FindSrdNotFoundBox(OsPort& port, Wnd owner) {
    Wnd found = 0;
    const std::string staticClass = "Static";
    const std::string notFound = kSrdNotFoundText;
    port.EnumWindows([&](Wnd w) {
        if (port.GetParent(w) != owner) return true;
        if (!port.GetWindowText(w, kMaxWindowTextBytes).empty()) return true;
        if (port.FindWindowEx(w, 0, &staticClass, &notFound) == 0) return true;
        found = w;
        return false;
    });
    return found;
}

}  // namespace

void TQuorlinMain::btnSendClick() {
    // A click that reaches a running search (a message sent during its waits) comes after it.
    if (FSearching) {
        QueueSearch(cmbWord.text, FClipboardTriggered);
        FClipboardTriggered = false;
        return;
    }
    TQuorlinIniData& ini = *FIniData;

    // Phase 1: history and clipboard.
    view_.SelectWordBoxText();
    if (cmbWord.items.size() >= kMaxHistory)
        cmbWord.items.erase(cmbWord.items.begin() + (kMaxHistory - 1));
    cmbWord.items.insert(cmbWord.items.begin(), cmbWord.text);
    ini.History = PackCommaText(cmbWord.items);  // both UTF-8
    view_.Refresh(MainPart::WordBox);

    if (!FClipboardTriggered) {
        if (!port_.SetClipboardText(view_.Handle(), cmbWord.text))
            throw std::runtime_error("クリップボードを開けません");
        // With the watch on, the clipboard change itself starts the search.
        if (IsMenuChecked(idDetectClipboardChange)) return;
    }
    FClipboardTriggered = false;

    // From here on the window answers messages sent to it while it waits: triggers that they
    // carry are queued, a close is put off, and all of it is taken up when the search ends.
    FSearching = true;
    struct SearchEnd {
        TQuorlinMain& main;
        ~SearchEnd() {
            main.FSearching = false;
            for (; main.FPendingReposts > 0; --main.FPendingReposts)
                main.port_.PostMessage(main.view_.Handle(), msg::WM_PENDINGSEARCH, 0, 0);
            if (main.FCloseDeferred) {
                main.FCloseDeferred = false;
                main.view_.Close();
            }
        }
    } searchEnd{*this};
    SendToDestinations();
}

void TQuorlinMain::SendToDestinations() {
    TQuorlinIniData& ini = *FIniData;
    // The DDE dictionary takes the word as code page 932 bytes.
    const std::string word = port_.Utf8ToCp932(cmbWord.text);

    // Phase 2: preparation.
    SleepMs(port_, ini.StartDelay);
    const Wnd saved = port_.GetForegroundWindow();
    btnSend.enabled = false;
    view_.Refresh(MainPart::SendButton);

    Wnd firstBox = 0;
    // Every call below that waits for a dictionary's thread is asked first whether that thread
    // answers; a dictionary that does not is skipped, and is not asked again in this run. An
    // answer holds until the next wait.
    ResponseCheck answers(port_);
    auto wait = [&](std::int32_t ms) {
        SleepMs(port_, ms);
        if (ms > 0) answers.ForgetAnswers();
    };
    try {
        const std::uint32_t scan = port_.MapVirtualKey(vk::RETURN, 0);
        const ThreadId self = port_.GetCurrentThreadId();
        TQuorlinDestInfoStrings& dests = ini.Dictionaries;

        // Phase 3: the destinations, in list order.
        for (int i = 0; i < dests.Count(); ++i) {
            TQuorlinDestInfo& dest = dests.Items(i);
            if (!InGroupSet(dest.Groups(), ini.ActiveGroup)) continue;

            std::uint64_t storedHandle = 0;
            if (!TryStrToHandle(dest.Handle(), storedHandle))
                throw std::runtime_error("'" + dest.Handle() + "' は有効な整数値ではありません");
            const Wnd stored = static_cast<Wnd>(storedHandle);
            const std::string title = dest.Caption();
            const std::string frameClass = dest.FrameClass();
            const std::string controlClass = dest.ControlClass();
            const bool activate = ini.ActivateAppBeforeSending;

            // The DDE dictionary gets a poke instead of the paste.
            if (Contains(title, kLongmanTitle) && frameClass == kLongmanFrameClass) {
                const std::string cls = kLongmanFrameClass;
                const Wnd frame = FindWindowByCaption(port_, title, &cls);
                if (frame == 0) continue;
                if (activate) {
                    ForceBringToTop(port_, answers, frame);
                    if (ClicksCaption()) ClickCaption(port_, answers, frame);
                }
                port_.DdePoke("LDOCE", "SEARCH", word, std::string(), kDdeTimeoutMs);
                if (firstBox == 0) {
                    std::uint64_t h = 0;
                    firstBox = TryStrToHandle(dest.Handle(), h) ? static_cast<Wnd>(h) : 0;
                }
                continue;
            }

            // Resolve the input box: the stored handle while it still matches, else search.
            Wnd box = StoredBoxMatches(port_, stored, controlClass, title, frameClass) ? stored : 0;
            if (box == 0) {
                box = FindTargetControl(port_, answers, dest.ExactCaption() == 0, title, frameClass,
                                        controlClass, StrToIntDef(dest.OffsetX(), 0),
                                        StrToIntDef(dest.OffsetY(), 0));
                if (box == 0) continue;
                dest.SetHandle(std::to_string(static_cast<std::uint64_t>(box)));
            }
            const Wnd topLevel = GetTopLevelWindow(port_, box);
            // A dictionary that does not answer would block the activation for good. Without
            // activation everything it gets is posted, and it handles that when it can.
            if (activate && !answers.Answers(topLevel)) continue;

            if (firstBox == 0) firstBox = box;
            if (activate) ForceBringToTop(port_, answers, topLevel);
            const ThreadId thread = port_.GetWindowThreadId(box);
            InputAttachment attachment(port_, self, thread);
            if (activate) {
                // The box may belong to another thread than its top-level window.
                if (!answers.Answers(box) || !port_.AttachThreadInput(self, thread, true)) continue;
                attachment.active = true;
                port_.SetForegroundWindow(topLevel);
                if (port_.SetFocus(box) == 0) continue;
            }

            port_.PostMessage(box, msg::EM_SETSEL, 0, -1);
            port_.PostMessage(box, msg::WM_PASTE, 0, 0);

            // COBUILD E-Dict searches "word/word".
            if (ini.AddSlashForCobuildEdict && activate && Contains(title, kCobuildTitle) &&
                Contains(title, kCobuildComplex)) {
                port_.PostMessage(box, msg::WM_CHAR, 0x2F,
                                  KeyLParam(port_.MapVirtualKey(0x2F, 0) << 16));
                port_.PostMessage(box, msg::WM_PASTE, 0, 0);
            }

            // Enter, except for PDIC, which searches as it is typed into.
            if (!(ini.NoEnterToPDIC && Contains(title, kPdicTitle))) {
                if (i == 0 && ini.ChangeEnterFor1stDic && activate) {
                    port_.SetForegroundWindow(topLevel);
                    port_.KeybdEvent(vk::RETURN, static_cast<std::uint8_t>(scan), 0);
                    port_.KeybdEvent(vk::RETURN, static_cast<std::uint8_t>(scan),
                                     input::KEYEVENTF_KEYUP);
                } else {
                    port_.PostMessage(box, msg::WM_KEYDOWN, vk::RETURN, KeyLParam(scan << 16));
                    port_.PostMessage(box, msg::WM_KEYUP, vk::RETURN,
                                      KeyLParam((scan << 16) + 0xC0000000u));
                }
            }

            const bool srd = activate && Contains(title, kSrdTitle);
            // Random House: the focus goes to the result text.
            if (srd && ini.SetFocusToTextOnSrd) {
                const std::string viewClass = kSrdViewClass, textClass = kSrdTextClass;
                if (const Wnd v = port_.FindWindowEx(topLevel, 0, &viewClass, nullptr))
                    if (const Wnd e = port_.FindWindowEx(v, 0, &textClass, nullptr))
                        if (answers.Answers(e)) port_.SetFocus(e);
            }

            wait(ini.SendInterval);

            // Random House: close the not-found box that appeared during the wait.
            if (srd && ini.CloseSrdNotFoundDlg) {
                if (const Wnd box2 = FindSrdNotFoundBox(port_, topLevel))
                    port_.PostMessage(box2, msg::WM_CLOSE, 0, 0);
            }
        }
    } catch (...) {
        btnSend.enabled = true;
        view_.Refresh(MainPart::SendButton);
        throw;
    }

    // Phase 4: the end.
    btnSend.enabled = true;
    view_.Refresh(MainPart::SendButton);
    // The window brought forward at the end may be any program's, and may not answer either.
    const Wnd last =
        ini.ActivateDicAfterward && firstBox != 0 ? GetTopLevelWindow(port_, firstBox) : saved;
    ForceBringToTop(port_, answers, last);
    if (answers.Answers(last)) port_.SetForegroundWindow(last);
}

}  // namespace quorlin
