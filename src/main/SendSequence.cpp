#include "main/SendSequence.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

#include "common/IntText.h"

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

// One line per dictionary: the parts its Caption holds (the second one may be null) and the
// frame class it must have (null: any). The first line that matches applies.
struct RuleLine {
    DictionaryRule rule;
    const char* title;
    const char* titleAlso;
    const char* frameClass;
};
constexpr RuleLine kRules[] = {
    {DictionaryRule::DdePoke, kLongmanTitle, nullptr, kLongmanFrameClass},
    {DictionaryRule::WordTwice, kCobuildTitle, kCobuildComplex, nullptr},
    {DictionaryRule::NoEnter, kPdicTitle, nullptr, nullptr},
    {DictionaryRule::ResultText, kSrdTitle, nullptr, nullptr},
};

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The longest wait the settings dialog accepts; a hand-edited file may hold more.
constexpr std::int32_t kMaxWaitMs = kMaxIntervalMs;

// A stored interval as a wait: a negative value waits nothing instead of becoming an endless
// wait, one above the dialog's bound waits that bound instead of an hour.
std::uint32_t WaitMs(std::int32_t ms) {
    return static_cast<std::uint32_t>(std::clamp(ms, std::int32_t{0}, kMaxWaitMs));
}

// The waits that end early look again after each slice; meanwhile the window stays live. The
// start delay waits for a key to be let go; a box's marker is looked for more often, as every
// slice beyond the dictionary's own time adds to each destination's.
constexpr std::uint32_t kPollSliceMs = 10;
constexpr std::uint32_t kMarkerSliceMs = 1;

// The marker: a box's text limit. Select all, paste, Enter and a text set by the dictionary
// leave it as it is, so its value tells whether a message posted after them has been handled.
constexpr std::uint32_t kEmSetLimitText = 0x00C5;
constexpr std::uint32_t kEmGetLimitText = 0x00D5;
constexpr std::intptr_t kLargestLimit = 0x7FFFFFFE;
constexpr std::size_t kMaxCarryingBoxes = 256;

bool ClassIs(const std::string& cls, const char* name, bool prefix) {
    const std::size_t n = std::char_traits<char>::length(name);
    if (cls.size() < n || (!prefix && cls.size() != n)) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(cls[i])) !=
            std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// Boxes that answer the text limit messages: edit controls (a combo box's edit field is one)
// and rich edits of every version.
bool CarriesMarker(const std::string& boxClass) {
    return ClassIs(boxClass, "Edit", false) || ClassIs(boxClass, "RichEdit", true);
}

// The time a wait that began at `start` has taken, at most `bound`: by the clock, and at least
// the time slept.
std::uint32_t Elapsed(std::uint64_t now, std::uint64_t start, std::uint32_t slept,
                      std::uint32_t bound) {
    const std::uint64_t byClock = now >= start ? now - start : 0;
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::max<std::uint64_t>(byClock, slept), bound));
}

std::intptr_t KeyLParam(std::uint32_t value) { return static_cast<std::intptr_t>(value); }

// Detaches the input of the current thread from a dictionary's thread when a pass ends.
class InputAttachment {
public:
    InputAttachment(OsPort& port, ThreadId self) : port_(port), self_(self) {}
    ~InputAttachment() { Detach(); }
    // The caller's input has been joined to `other`'s.
    void Joined(ThreadId other) {
        other_ = other;
        active = true;
    }
    void Detach() {
        if (active) port_.AttachThreadInput(self_, other_, false);
        active = false;
    }
    ThreadId Other() const { return other_; }
    InputAttachment(const InputAttachment&) = delete;
    InputAttachment& operator=(const InputAttachment&) = delete;
    bool active = false;

private:
    OsPort& port_;
    ThreadId self_, other_ = 0;
};

// Puts a box's armed limit back when the pass ends before its marker is posted.
class ArmedLimit {
public:
    ArmedLimit(OsPort& port, Wnd box, std::intptr_t original, bool armed)
        : armed(armed), port_(port), box_(box), original_(original) {}
    ~ArmedLimit() {
        std::intptr_t ignored = 0;
        if (armed)
            port_.SendMessageResult(box_, kEmSetLimitText, static_cast<std::uintptr_t>(original_),
                                    0, kAnswerTimeoutMs, ignored);
    }
    ArmedLimit(const ArmedLimit&) = delete;
    ArmedLimit& operator=(const ArmedLimit&) = delete;
    bool armed;

private:
    OsPort& port_;
    Wnd box_;
    std::intptr_t original_;
};

// Asks for the fine timer for as long as it lives, when `on`.
class FineTimer {
public:
    FineTimer(OsPort& port, bool on) : port_(port), on_(on) {
        if (on_) port_.UseFineTimer(true);
    }
    ~FineTimer() {
        if (on_) port_.UseFineTimer(false);
    }
    FineTimer(const FineTimer&) = delete;
    FineTimer& operator=(const FineTimer&) = delete;

private:
    OsPort& port_;
    bool on_;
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

DictionaryRule RuleFor(const std::string& caption, const std::string& frameClass) {
    for (const RuleLine& line : kRules) {
        if (!Contains(caption, line.title)) continue;
        if (line.titleAlso && !Contains(caption, line.titleAlso)) continue;
        if (line.frameClass && frameClass != line.frameClass) continue;
        return line.rule;
    }
    return DictionaryRule::None;
}

SendSequence::SendSequence(OsPort& port, TQuorlinIniData& ini, MarkerRecord& markers,
                           std::function<void(bool)> sending,
                           std::function<bool()> clicksCaption)
    : port_(port),
      ini_(ini),
      markers_(markers),
      sending_(std::move(sending)),
      clicksCaption_(std::move(clicksCaption)),
      answers_(port) {}

void SendSequence::StartDelay() {
    const std::uint32_t bound = WaitMs(ini_.StartDelay);
    if (!ini_.WaitUntilReceived) {
        port_.Sleep(bound);
        return;
    }
    // The keys of the hotkey that started the search must be up before keys and focus change.
    const std::uint64_t start = port_.TickCountMs();
    for (std::uint32_t waited = 0, slept = 0; waited < bound && port_.IsModifierKeyDown();) {
        const std::uint32_t slice = std::min(kPollSliceMs, bound - waited);
        port_.Sleep(slice);
        slept += slice;
        waited = Elapsed(port_.TickCountMs(), start, slept, bound);
    }
}

void SendSequence::Run(const std::string& word) {
    report_ = SendReport();
    report_.ran = true;
    toRead_.clear();
    wordUtf8_ = word;
    // The DDE dictionary takes the word as code page 932 bytes.
    wordCp932_ = port_.Utf8ToCp932(word);

    // Preparation. The waits that end early poll in slices of a millisecond or so.
    const FineTimer fineTimer(port_, ini_.WaitUntilReceived);
    StartDelay();
    const Wnd saved = port_.GetForegroundWindow();
    if (sending_) sending_(true);

    // Every call below that waits for a dictionary's thread is asked first whether that thread
    // answers; a dictionary that does not is skipped, and is not asked again in this run. An
    // answer holds until the next wait.
    bool any = false;
    try {
        scan_ = port_.MapVirtualKey(vk::RETURN, 0);
        self_ = port_.GetCurrentThreadId();
        TQuorlinDestInfoStrings& dests = ini_.Dictionaries;

        // The destinations, in list order.
        for (int i = 0; i < dests.Count(); ++i) {
            TQuorlinDestInfo& dest = dests.Items(i);
            if (!InGroupSet(dest.Groups(), ini_.ActiveGroup)) continue;
            any = true;
            SendReceipt receipt;
            receipt.caption = dest.Caption();
            const std::uint64_t start = port_.TickCountMs();
            receipt.outcome = Pass(i, dest, receipt);
            receipt.ms = static_cast<std::uint32_t>(port_.TickCountMs() - start);
            report_.receipts.push_back(receipt);
        }
    } catch (...) {
        if (sending_) sending_(false);
        ReadBack();
        throw;
    }
    report_.emptyGroup = !any;

    // The end.
    if (sending_) sending_(false);
    // The window brought forward at the end may be any program's, and may not answer either.
    const Wnd last = ini_.ActivateDicAfterward && firstBox_ != 0
                         ? GetTopLevelWindow(port_, firstBox_)
                         : saved;
    ForceBringToTop(port_, answers_, last);
    if (answers_.Answers(last)) port_.SetForegroundWindow(last);
    // After the foreground is back: the user waits for none of it, and the last dictionary
    // has had the most time for its paste.
    ReadBack();
}

bool SendSequence::RunsElevated(Wnd wnd) {
    const ProcessId process = answers_.ProcessOf(wnd);
    if (process == 0) return false;  // gone: the pass finds that out on its own
    for (const auto& known : elevated_)
        if (known.first == process) return known.second;
    const bool elevated = port_.RunsAtHigherIntegrity(wnd, process);
    elevated_.emplace_back(process, elevated);
    return elevated;
}

SendOutcome SendSequence::DdePass(TQuorlinDestInfo& dest) {
    const std::string title = dest.Caption();
    const std::string cls = kLongmanFrameClass;
    const Wnd frame = FindWindowByCaption(port_, title, &cls);
    if (frame == 0) return SendOutcome::NotFound;
    if (ini_.ActivateAppBeforeSending) {
        ForceBringToTop(port_, answers_, frame);
        if (clicksCaption_ && clicksCaption_()) ClickCaption(port_, answers_, frame);
    }
    const bool poked = port_.DdePoke("LDOCE", "SEARCH", wordCp932_, std::string(), kDdeTimeoutMs);
    if (firstBox_ == 0) {
        std::uint64_t h = 0;
        firstBox_ = TryStrToHandle(dest.Handle(), h) ? static_cast<Wnd>(h) : 0;
    }
    return poked ? SendOutcome::DdeSent : SendOutcome::DdeFailed;
}

SendOutcome SendSequence::Pass(int i, TQuorlinDestInfo& dest, SendReceipt& receipt) {
    std::uint64_t storedHandle = 0;
    if (!TryStrToHandle(dest.Handle(), storedHandle))
        throw std::runtime_error("'" + dest.Handle() + "' は有効な整数値ではありません");
    const Wnd stored = static_cast<Wnd>(storedHandle);
    const std::string title = dest.Caption();
    const std::string frameClass = dest.FrameClass();
    const std::string controlClass = dest.ControlClass();
    const bool activate = ini_.ActivateAppBeforeSending;
    const DictionaryRule rule = RuleFor(title, frameClass);

    if (rule == DictionaryRule::DdePoke) return DdePass(dest);

    // The search may bring the frame forward with the input joined to its thread: the focus
    // below then uses the same join.
    InputAttachment attachment(port_, self_);
    Wnd broughtUp = 0;  // the frame the box search brought to the front, joined
    // Resolve the input box: the stored handle while it still matches, else search.
    Wnd topLevel = 0;
    Wnd box =
        StoredBoxMatches(port_, stored, controlClass, title, frameClass, &topLevel) ? stored : 0;
    if (box == 0) {
        // An elevated dictionary is left alone before the search brings it up.
        const Wnd frame = FindTargetFrame(port_, dest.ExactCaption() == 0, title, frameClass);
        if (frame != 0 && RunsElevated(frame)) return SendOutcome::Elevated;
        ThreadId joined = 0;
        box = FindTargetControlIn(port_, answers_, frame, controlClass,
                                  StrToIntDef(dest.OffsetX(), 0), StrToIntDef(dest.OffsetY(), 0),
                                  activate ? &joined : nullptr);
        if (joined != 0) {
            attachment.Joined(joined);
            broughtUp = frame;
        }
        if (box == 0) {
            // The search passes over windows that do not answer: a dictionary that is there
            // but hangs is told apart from one that is not there (the check is remembered).
            return frame != 0 && !answers_.Answers(frame) ? SendOutcome::NoAnswer
                                                          : SendOutcome::NotFound;
        }
        dest.SetHandle(std::to_string(static_cast<std::uint64_t>(box)));
        topLevel = GetTopLevelWindow(port_, box);
    }
    // The system drops what a program posts to one that runs at a higher integrity level.
    if (RunsElevated(box)) return SendOutcome::Elevated;
    const ThreadId thread = answers_.ThreadOf(box);
    if (attachment.active && attachment.Other() != thread) attachment.Detach();

    const bool twice = rule == DictionaryRule::WordTwice && ini_.AddSlashForCobuildEdict && activate;
    const bool enter = !(rule == DictionaryRule::NoEnter && ini_.NoEnterToPDIC);
    // The real key press arrives through the input queue, after the posted messages: a marker
    // posted after it would be handled first.
    const bool keyPress = enter && i == 0 && ini_.ChangeEnterFor1stDic && activate;
    // The marker is armed before anything else: the box's answer to its first read also shows
    // that the box's thread answers. A pass that ends before its posts puts the limit back.
    std::intptr_t original = 0;
    bool marked = false;
    if (ini_.WaitUntilReceived && !keyPress && !wordUtf8_.empty() && CarriesMarker(controlClass) &&
        !port_.IsHungAppWindow(topLevel)) {
        bool boxAnswered = false;
        marked = ArmMarker(box, original, boxAnswered);
        // A box that did not answer is asked by the responsiveness check itself.
        if (boxAnswered) answers_.NoteAnswered(thread);
    }
    ArmedLimit armedLimit(port_, box, original, marked);

    // A dictionary that does not answer would block the activation for good. Without
    // activation everything it gets is posted, and it handles that when it can.
    if (activate && !answers_.Answers(topLevel)) return SendOutcome::NoAnswer;

    if (firstBox_ == 0) firstBox_ = box;
    if (activate) {
        // The box's thread usually owns its top-level window as well: then one join serves the
        // request for the foreground and the focus. Otherwise, or when the foreground lock
        // keeps the window back, the window is brought forward on its own first.
        const bool sameThread =
            thread != 0 && thread != self_ && thread == answers_.ThreadOf(topLevel);
        bool inFront = false;
        if (sameThread) {
            if (!attachment.active) {
                if (!port_.AttachThreadInput(self_, thread, true)) return SendOutcome::NoInput;
                attachment.Joined(thread);
            }
            // A window in front already is asked again: the request changes nothing then, while
            // asking first which window is in front would cost a round trip every time.
            inFront = topLevel == broughtUp || (port_.SetForegroundWindow(topLevel) &&
                                                port_.GetForegroundWindow() == topLevel);
        }
        if (!inFront) {
            attachment.Detach();
            ForceBringToTop(port_, answers_, topLevel);
            // The box may belong to another thread than its top-level window.
            if (!answers_.Answers(box)) return SendOutcome::NoAnswer;
            if (!port_.AttachThreadInput(self_, thread, true)) return SendOutcome::NoInput;
            attachment.Joined(thread);
            port_.SetForegroundWindow(topLevel);
        }
        if (port_.SetFocus(box) == 0) return SendOutcome::NoInput;
    }

    // From here the marker posted after the Enter puts the limit back.
    armedLimit.armed = false;
    port_.PostMessage(box, msg::EM_SETSEL, 0, -1);
    port_.PostMessage(box, msg::WM_PASTE, 0, 0);
    // COBUILD E-Dict searches "word/word".
    if (twice) {
        port_.PostMessage(box, msg::WM_CHAR, 0x2F, KeyLParam(port_.MapVirtualKey(0x2F, 0) << 16));
        port_.PostMessage(box, msg::WM_PASTE, 0, 0);
    }
    // Enter, except for PDIC, which searches as it is typed into.
    if (keyPress) {
        port_.SetForegroundWindow(topLevel);
        port_.KeybdEvent(vk::RETURN, static_cast<std::uint8_t>(scan_), 0);
        port_.KeybdEvent(vk::RETURN, static_cast<std::uint8_t>(scan_), input::KEYEVENTF_KEYUP);
    } else if (enter) {
        port_.PostMessage(box, msg::WM_KEYDOWN, vk::RETURN, KeyLParam(scan_ << 16));
        port_.PostMessage(box, msg::WM_KEYUP, vk::RETURN, KeyLParam((scan_ << 16) + 0xC0000000u));
    }
    // Handled after everything above: the limit is back at its value once the box got there.
    const bool markerPosted =
        marked && port_.PostMessage(box, kEmSetLimitText, static_cast<std::uintptr_t>(original), 0);
    if (marked && !markerPosted) {
        std::intptr_t ignored = 0;
        port_.SendMessageResult(box, kEmSetLimitText, static_cast<std::uintptr_t>(original), 0,
                                kAnswerTimeoutMs, ignored);
    }

    const bool srd = activate && rule == DictionaryRule::ResultText;
    // Random House: the focus goes to the result text.
    if (srd && ini_.SetFocusToTextOnSrd) {
        const std::string viewClass = kSrdViewClass, textClass = kSrdTextClass;
        if (const Wnd v = port_.FindWindowEx(topLevel, 0, &viewClass, nullptr))
            if (const Wnd e = port_.FindWindowEx(v, 0, &textClass, nullptr))
                if (answers_.Answers(e)) port_.SetFocus(e);
    }

    PassWait(box, markerPosted, original, receipt);

    // Random House: close the not-found box that appeared during the wait.
    if (srd && ini_.CloseSrdNotFoundDlg) {
        if (const Wnd box2 = FindSrdNotFoundBox(port_, topLevel))
            port_.PostMessage(box2, msg::WM_CLOSE, 0, 0);
    }

    // Posted; whether the word stands in the box is read at the end.
    toRead_.push_back({report_.receipts.size(), box, topLevel,
                       twice ? wordUtf8_ + "/" + wordUtf8_ : wordUtf8_});
    return SendOutcome::Sent;
}

void SendSequence::ReadBack() {
    for (const BoxToRead& r : toRead_) {
        if (r.receipt >= report_.receipts.size()) continue;
        std::string text;
        // A program the system already calls hung is not asked (without activation nothing
        // else waited for it). A dictionary that rewrites its box, or one whose box cannot be
        // read, still got the word: its receipt stays "sent".
        if (!port_.IsHungAppWindow(r.topLevel) &&
            port_.ReadControlText(r.box, kAnswerTimeoutMs, r.expected.size(), text) &&
            text == r.expected)
            report_.receipts[r.receipt].outcome = SendOutcome::Received;
    }
    toRead_.clear();
}

bool SendSequence::ArmMarker(Wnd box, std::intptr_t& original, bool& answered) {
    std::intptr_t now = 0;
    answered = port_.SendMessageResult(box, kEmGetLimitText, 0, 0, kAnswerTimeoutMs, now);
    if (!answered || now <= 0) return false;
    // The marker of an earlier search that the box has not handled yet would put the limit
    // back while this search's messages still wait: until it has been, the fixed wait applies.
    auto pending = markers_.pending.find(box);
    if (pending != markers_.pending.end()) {
        if (now != pending->second) return false;
        markers_.pending.erase(pending);
    }
    // One off the value, never below it (the limit may be the length of a word).
    const std::intptr_t armed = now >= kLargestLimit ? now - 1 : now + 1;
    std::intptr_t ignored = 0;
    if (!port_.SendMessageResult(box, kEmSetLimitText, static_cast<std::uintptr_t>(armed), 0,
                                 kAnswerTimeoutMs, ignored))
        return false;
    // A box that keeps a limit of its own cannot carry the marker: the first time, the limit is
    // read back.
    if (!markers_.carrying.count(box)) {
        std::intptr_t check = 0;
        if (!port_.SendMessageResult(box, kEmGetLimitText, 0, 0, kAnswerTimeoutMs, check))
            return false;
        if (check != armed) {
            if (check != now)
                port_.SendMessageResult(box, kEmSetLimitText, static_cast<std::uintptr_t>(now), 0,
                                        kAnswerTimeoutMs, ignored);
            return false;
        }
        // The record stays small: boxes of closed dictionaries are forgotten now and then.
        if (markers_.carrying.size() >= kMaxCarryingBoxes) markers_.carrying.clear();
        markers_.carrying.insert(box);
    }
    original = now;
    return true;
}

void SendSequence::PassWait(Wnd box, bool marked, std::intptr_t original,
                            SendReceipt& receipt) {
    const std::uint32_t bound = WaitMs(ini_.SendInterval);
    if (!marked) {
        port_.Sleep(bound);
    } else {
        // Posted messages are handled in order: once the limit reads its value again, the
        // paste and the Enter before the marker have been handled. The time counts by the
        // clock, as each look waits for the box's thread (a busy dictionary answers late).
        const std::uint64_t start = port_.TickCountMs();
        std::uint32_t waited = 0, slept = 0;
        bool seen = false;
        for (;;) {
            std::intptr_t now = 0;
            const std::uint32_t left =
                std::max(std::uint32_t{1}, std::min(bound - waited, kAnswerTimeoutMs));
            const bool answered =
                port_.SendMessageResult(box, kEmGetLimitText, 0, 0, left, now);
            waited = Elapsed(port_.TickCountMs(), start, slept, bound);
            if (answered && now == original) {
                seen = true;
                break;
            }
            if (waited >= bound) break;
            const std::uint32_t slice = std::min(kMarkerSliceMs, bound - waited);
            port_.Sleep(slice);
            slept += slice;
            waited = Elapsed(port_.TickCountMs(), start, slept, bound);
        }
        if (!seen) markers_.pending[box] = original;
        receipt.endedEarly = seen && waited < bound;
        receipt.waitedMs = waited;
    }
    if (bound > 0) answers_.ForgetAnswers();
}

}  // namespace quorlin
