// WaitUntilReceived: the start delay ends once no modifier key is held, a pass once its box has
// handled the marker posted after the Enter; where that cannot be shown, the fixed waits.
#include <gtest/gtest.h>

#include <functional>

#include "MainTestSupport.h"
#include "main/SendReport.h"

namespace quorlin {
namespace {

using testing_support::FakeDict;
using testing_support::IniWith;
using testing_support::MainFixture;
using testing_support::Record;

constexpr std::uint32_t kEmGetLimitText = 0x00D5;

class WaitTest : public MainFixture {
protected:
    void Search(const std::string& word) {
        main->WordTextChanged(word);
        desk.ClearLog();
        desk.sleptMs = 0;
        main->btnSendClick();
    }
    const SendReceipt& Receipt(std::size_t i = 0) { return main->LastSendReport().receipts.at(i); }
    // A dictionary whose box handles posted messages `delayMs` after they were posted.
    FakeDict LateDict(const std::string& title, std::uint32_t delayMs,
                      const std::string& boxClass = "Edit") {
        const FakeDict d = AddDict(title, "DictFrame", boxClass);
        desk.Box(d.box).handleDelayMs = delayMs;
        return d;
    }
    // Lets the boxes handle everything still queued.
    void Drain() { desk.Sleep(10000); }
};

TEST_F(WaitTest, ThePassEndsWhenTheMarkerIsSeenAndNotBefore) {
    const FakeDict d = LateDict("Dict A", 120);
    Create(IniWith({Record("Dict A")}, "WaitUntilReceived=1\r\nSendInterval=1000\r\n"));
    std::size_t handledAtEnd = 0;
    bool enterHandled = false;
    Search("apple");
    handledAtEnd = desk.Box(d.box).handled.size();
    for (std::uint32_t m : desk.Box(d.box).handled) enterHandled |= m == msg::WM_KEYUP;
    EXPECT_TRUE(enterHandled);
    EXPECT_TRUE(desk.Box(d.box).queue.empty());
    EXPECT_GE(desk.sleptMs, 120u);
    EXPECT_LT(desk.sleptMs, 120u + 20u);
    EXPECT_TRUE(Receipt().endedEarly);
    EXPECT_EQ(Receipt().waitedMs, desk.sleptMs);
    EXPECT_EQ(Receipt().outcome, SendOutcome::Received);
    EXPECT_EQ(desk.Box(d.box).limit, 30000u);  // the marker put the limit back
    EXPECT_GT(handledAtEnd, 0u);
}

// The marker is looked for every millisecond or so: a pass ends soon after the box got there.
// Meanwhile the system's fine timer is asked for (short sleeps last as long as asked), and given
// back at the end; with the setting off it is never asked for.
TEST_F(WaitTest, ThePassEndsWithinAFewMillisecondsOnTheFineTimer) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        LateDict(on ? "Dict A" : "Dict B", 120);
        Create(IniWith({Record(on ? "Dict A" : "Dict B")},
                       std::string("WaitUntilReceived=") + (on ? "1" : "0") +
                           "\r\nSendInterval=1000\r\n"));
        Search("apple");
        const auto fine = desk.Calls(PortCall::UseFineTimer);
        EXPECT_EQ(desk.fineTimerDepth, 0);
        if (on) {
            EXPECT_GE(desk.sleptMs, 120u);
            EXPECT_LE(desk.sleptMs, 123u);
            ASSERT_EQ(fine.size(), 2u);
            EXPECT_TRUE(fine[0].result);
            EXPECT_FALSE(fine[1].result);
            // Asked for before the first sleep.
            for (const FakeCall& c : desk.log) {
                if (c.fn == PortCall::Sleep) ADD_FAILURE() << "a sleep before the fine timer";
                if (c.fn == PortCall::UseFineTimer || c.fn == PortCall::Sleep) break;
            }
        } else {
            EXPECT_GE(desk.sleptMs, 1000u);  // the fixed wait
            EXPECT_TRUE(fine.empty());
        }
        Drain();
    }
}

// A box reads its limit back once: from then on it is known to keep the limit it is given.
TEST_F(WaitTest, ABoxIsAskedOnceWhetherItKeepsTheLimit) {
    const FakeDict d = LateDict("Dict A", 20);
    Create(IniWith({Record("Dict A")}, "WaitUntilReceived=1\r\nSendInterval=1000\r\n"));
    for (std::size_t expected : {2u, 1u, 1u}) {
        Search("apple");
        std::size_t reads = 0;  // limit reads before the first post
        for (const FakeCall& c : desk.log) {
            if (c.fn == PortCall::PostMessage && c.wnd == d.box) break;
            if (c.fn == PortCall::SendMessageResult && c.wnd == d.box && c.a == kEmGetLimitText)
                ++reads;
        }
        EXPECT_EQ(reads, expected);
        EXPECT_TRUE(Receipt().endedEarly);
        EXPECT_EQ(desk.Box(d.box).limit, 30000u);
    }
}

// With the marker, the box's answer to its first read stands for the responsiveness check: the
// dictionary's thread is asked once before it is brought forward, not twice.
TEST_F(WaitTest, TheMarkersFirstReadIsTheResponsivenessCheck) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        const std::string title = on ? "Dict A" : "Dict B";
        const FakeDict d = LateDict(title, 20);
        Create(IniWith({Record(title)}, std::string("WaitUntilReceived=") + (on ? "1" : "0") +
                                            "\r\nSendInterval=300\r\n"));
        Search("first");
        Search("apple");  // the box is known: nothing else asks the thread
        std::size_t checks = 0;
        for (const FakeCall& c : desk.Calls(PortCall::IsWindowResponsive))
            if (c.wnd == d.frame || c.wnd == d.box) ++checks;
        EXPECT_EQ(checks, on ? 0u : 1u);
        EXPECT_EQ(Pastes(d.box), 1u);
        Drain();
        desk.DestroyWindow(d.frame);
    }
}

// A pass that ends after the marker was armed (here: the focus cannot be set) puts the limit
// back at once.
TEST_F(WaitTest, APassThatEndsBeforeItsPostsPutsTheLimitBack) {
    const FakeDict d = LateDict("Dict A", 20);
    Create(IniWith({Record("Dict A")}, "WaitUntilReceived=1\r\nSendInterval=300\r\n"));
    Search("first");
    desk.Fail(PortCall::SetFocus, 1);
    Search("apple");
    EXPECT_EQ(Receipt().outcome, SendOutcome::NoInput);
    EXPECT_EQ(Pastes(d.box), 0u);
    EXPECT_EQ(desk.Box(d.box).limit, 30000u);
    EXPECT_TRUE(desk.Box(d.box).queue.empty());
}

TEST_F(WaitTest, TheSameWordSearchedTwiceDoesNotEndOnTheOldState) {
    const FakeDict d = LateDict("Dict A", 80);
    Create(IniWith({Record("Dict A")}, "WaitUntilReceived=1\r\nSendInterval=1000\r\n"));
    for (const char* word : {"a", "a"}) {
        Search(word);
        EXPECT_GE(desk.sleptMs, 80u) << word;
        EXPECT_LT(desk.sleptMs, 100u) << word;
        EXPECT_TRUE(desk.Box(d.box).queue.empty());
        EXPECT_TRUE(Receipt().endedEarly);
    }
}

TEST_F(WaitTest, AMarkerNotSeenInTimeLeavesTheNextPassTheFixedWaitAndTheLimitUnchanged) {
    const FakeDict d = LateDict("Dict A", 300);
    Create(IniWith({Record("Dict A")}, "WaitUntilReceived=1\r\nSendInterval=200\r\n"));
    Search("one");
    EXPECT_FALSE(Receipt().endedEarly);
    EXPECT_EQ(desk.sleptMs, 200u);
    // The box still has the first search's messages, its marker among them.
    Search("two");
    EXPECT_FALSE(Receipt().endedEarly);
    EXPECT_EQ(desk.sleptMs, 200u);
    Drain();
    EXPECT_EQ(desk.Box(d.box).limit, 30000u);
    EXPECT_EQ(desk.Box(d.box).text, "two");
    // Once the old marker has been handled, a pass ends early again.
    desk.Box(d.box).handleDelayMs = 50;
    Search("three");
    EXPECT_TRUE(Receipt().endedEarly);
    EXPECT_GE(desk.sleptMs, 50u);
}

// Where the marker cannot show that the dictionary got the word, the fixed wait applies.
struct FallbackCase {
    const char* name;
    const char* boxClass;
    const char* settings;
    const char* word;
    std::function<void(FakeDesktop&, Wnd)> scene;
};

class WaitFallbackTest : public WaitTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(WaitFallbackTest, TheFixedWaitApplies) {
    const FallbackCase& fc = GetParam();
    const FakeDict d = LateDict("Dict A", 50, fc.boxClass);
    if (fc.scene) fc.scene(desk, d.box);
    Create(IniWith({Record("Dict A", "", "", "DictFrame", fc.boxClass)},
                   std::string("WaitUntilReceived=1\r\nSendInterval=400\r\n") + fc.settings));
    Search(fc.word);
    EXPECT_EQ(desk.sleptMs, 400u);
    EXPECT_EQ(desk.Calls(PortCall::Sleep).size(), 1u);
    EXPECT_FALSE(Receipt().endedEarly);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitFallbackTest,
    ::testing::Values(
        FallbackCase{"NotAnEditBox", "TListView", "", "word", nullptr},
        FallbackCase{"FirstDictionaryGetsARealKeyPress", "Edit", "ChangeEnterFor1stDic=1\r\n",
                     "word", nullptr},
        FallbackCase{"EmptyWord", "Edit", "", "", nullptr},
        FallbackCase{"BoxWithoutALimit", "Edit", "", "word",
                     [](FakeDesktop& desk, Wnd box) { desk.Box(box).hasLimit = false; }},
        FallbackCase{"BoxThatDoesNotAnswer", "Edit", "", "word",
                     [](FakeDesktop& desk, Wnd) { desk.Fail(PortCall::SendMessageResult, -1); }}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(WaitTest, AMarkerThatCannotBePostedLeavesTheLimitAsItWas) {
    const FakeDict d = LateDict("Dict A", 20);
    Create(IniWith({Record("Dict A")}, "WaitUntilReceived=1\r\nSendInterval=300\r\n"));
    desk.Fail(PortCall::PostMessage, -1);
    Search("word");
    EXPECT_EQ(desk.sleptMs, 300u);
    desk.ClearFailures();
    Drain();
    EXPECT_EQ(desk.Box(d.box).limit, 30000u);
    EXPECT_FALSE(Receipt().endedEarly);
}

TEST_F(WaitTest, RichEditBoxesCarryTheMarker) {
    for (const char* cls : {"RICHEDIT", "RichEdit20A", "RichEdit20W", "RICHEDIT50W"}) {
        const FakeDict d = LateDict(std::string("Dict ") + cls, 30, cls);
        main.reset();
        Create(IniWith({Record(std::string("Dict ") + cls, "", "", "DictFrame", cls)},
                       "WaitUntilReceived=1\r\nSendInterval=500\r\n"));
        Search("word");
        EXPECT_TRUE(Receipt().endedEarly) << cls;
        EXPECT_LT(desk.sleptMs, 500u) << cls;
        desk.DestroyWindow(d.frame);
    }
}

TEST_F(WaitTest, OffTheWaitsAreFixedAndNothingIsAsked) {
    LateDict("Dict A", 50);
    LateDict("Dict B", 50);
    Create(IniWith({Record("Dict A"), Record("Dict B")}, "StartDelay=700\r\nSendInterval=300\r\n"));
    desk.modifierHeldUntilMs = 100;
    Search("word");
    std::vector<std::uint64_t> sleeps;
    for (const FakeCall& c : desk.Calls(PortCall::Sleep)) sleeps.push_back(c.a);
    EXPECT_EQ(sleeps, (std::vector<std::uint64_t>{700, 300, 300}));
    EXPECT_TRUE(desk.Calls(PortCall::SendMessageResult).empty());
    EXPECT_TRUE(desk.Calls(PortCall::IsModifierKeyDown).empty());
    EXPECT_FALSE(Receipt().endedEarly);
}

TEST_F(WaitTest, ABoxWhosePostedMessagesWaitIsReadBackAfterTheWait) {
    // Off, with the messages handled within the interval: the word stands in the box.
    LateDict("Dict A", 50);
    Create(IniWith({Record("Dict A")}, "SendInterval=100\r\n"));
    Search("word");
    EXPECT_EQ(Receipt().outcome, SendOutcome::Received);
    // Handled only after the interval: posted, not (yet) there.
    main.reset();
    const FakeDict slow = LateDict("Dict B", 500);
    Create(IniWith({Record("Dict B")}, "SendInterval=100\r\n"));
    Search("word");
    EXPECT_EQ(Receipt().outcome, SendOutcome::Sent);
    (void)slow;
}

struct StartCase {
    std::uint64_t heldUntil;
    std::uint64_t slept;  // before the first pass
};

class StartDelayTest : public WaitTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartDelayTest, EndsWhenNoModifierIsHeldAtMostStartDelay) {
    AddDict("Dict A", "DictFrame", "TListView");  // a fixed pass wait of 0
    Create(IniWith({Record("Dict A", "", "", "DictFrame", "TListView")},
                   "WaitUntilReceived=1\r\nStartDelay=1000\r\n"));
    desk.modifierHeldUntilMs = desk.clockMs + GetParam().heldUntil;
    Search("word");
    std::uint64_t before = 0;
    for (const FakeCall& c : desk.log) {
        if (c.fn == PortCall::PostMessage && c.a == msg::WM_PASTE) break;
        if (c.fn == PortCall::Sleep) before += c.a;
    }
    EXPECT_EQ(before, GetParam().slept);
}

INSTANTIATE_TEST_SUITE_P(Held, StartDelayTest,
                         ::testing::Values(StartCase{0, 0}, StartCase{150, 150},
                                           StartCase{5000, 1000}));

TEST_F(WaitTest, TheResultTextGetsTheFocusAndTheNotFoundBoxIsClosedAfterTheMarker) {
    // The dictionary shows its not-found box while it handles the Enter.
    const std::string title = "ランダムハウス英語辞典";
    FakeDict srd = AddDict(title);
    FakeWindow v;
    v.parent = srd.frame;
    v.className = "AfxFrameOrView40";
    v.rect = {300, 260, 600, 400};
    v.thread = srd.thread;
    const Wnd view40 = desk.AddWindow(v);
    FakeWindow e = v;
    e.parent = view40;
    e.className = "RICHEDIT";
    const Wnd richEdit = desk.AddWindow(e);
    Wnd notFound = 0;
    FakeBox& box = desk.Box(srd.box);
    box.handleDelayMs = 60;
    box.onEnter = [&](FakeBox&) {
        FakeWindow n;
        n.owner = srd.frame;
        n.className = "#32770";
        n.rect = {350, 250, 550, 350};
        n.thread = srd.thread;
        notFound = desk.AddWindow(n);
        FakeWindow s;
        s.parent = notFound;
        s.className = "Static";
        s.title = "見つかりませんでした";
        s.rect = n.rect;
        s.thread = srd.thread;
        desk.AddWindow(s);
    };
    Create(IniWith({Record(title)}, "WaitUntilReceived=1\r\nSendInterval=1000\r\n"));
    Search("word");
    EXPECT_TRUE(Receipt().endedEarly);
    ASSERT_NE(notFound, 0u);
    bool closed = false, focusedText = false;
    for (const FakeCall& c : desk.log) {
        if (c.fn == PortCall::SetFocus && c.wnd == richEdit) focusedText = true;
        if (c.fn == PortCall::PostMessage && c.wnd == notFound && c.a == msg::WM_CLOSE)
            closed = true;
    }
    EXPECT_TRUE(focusedText);
    EXPECT_TRUE(closed);
}

TEST_F(WaitTest, TheMarkerIsPostedAfterTheEnter) {
    const FakeDict d = LateDict("Dict A", 20);
    Create(IniWith({Record("Dict A")}, "WaitUntilReceived=1\r\nSendInterval=1000\r\n"));
    Search("word");
    const std::vector<std::uint32_t>& h = desk.Box(d.box).handled;
    ASSERT_GE(h.size(), 5u);
    EXPECT_EQ(h[h.size() - 2], msg::WM_KEYUP);
    EXPECT_EQ(h.back(), 0x00C5u);  // EM_SETLIMITTEXT
    // Polled with a bounded wait each time.
    for (const FakeCall& c : desk.Calls(PortCall::SendMessageResult))
        if (c.a == kEmGetLimitText) {
            EXPECT_GT(c.timeoutMs, 0u);
        }
}

}  // namespace
}  // namespace quorlin
