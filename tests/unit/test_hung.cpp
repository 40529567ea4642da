// Dictionaries whose thread stops handling messages: the send sequence and the window hotkeys
// serve the others in order and never make a call that would wait for the hung one.
#include <gtest/gtest.h>

#include <sstream>

#include "MainTestSupport.h"
#include "common/WindowToolkit.h"

namespace quorlin {
namespace {

using testing_support::FakeDict;
using testing_support::IniWith;
using testing_support::MainFixture;
using testing_support::Record;

std::string Describe(const std::vector<FakeCall>& calls) {
    std::ostringstream s;
    for (const FakeCall& c : calls) s << c.fn << " " << std::hex << c.wnd << std::dec << "; ";
    return s.str();
}

class HungTest : public MainFixture {
protected:
    // A, H and B, three dictionaries apart from each other, in this order in the list.
    void SetUpThree(const std::string& extra = "StartDelay=100\r\nSendInterval=200\r\n") {
        a = AddDict("Dict A", "DictFrame", "Edit", 0, 0);
        h = AddDict("Dict H", "DictFrame", "Edit", 400, 0);
        b = AddDict("Dict B", "DictFrame", "Edit", 0, 400);
        Create(IniWith({Record("Dict A"), Record("Dict H"), Record("Dict B")}, extra));
    }
    void Search(const std::string& word) {
        main->WordTextChanged(word);
        desk.ClearLog();
        desk.sleptMs = 0;
        desk.responseWaitMs = 0;
        main->btnSendClick();
    }
    // The boxes that got a paste, in order.
    std::vector<Wnd> Pasted() const {
        std::vector<Wnd> out;
        for (const FakeCall& c : desk.Calls(PortCall::PostMessage))
            if (c.a == msg::WM_PASTE) out.push_back(c.wnd);
        return out;
    }
    std::size_t PostsTo(Wnd w) const {
        std::size_t n = 0;
        for (const FakeCall& c : desk.Calls(PortCall::PostMessage)) n += c.wnd == w;
        return n;
    }
    // A window of another program whose thread `thread` handles no messages.
    Wnd AddHungWindow(const std::string& title, const std::string& className, Rect rect,
                      ThreadId thread) {
        FakeWindow w;
        w.title = title;
        w.className = className;
        w.rect = rect;
        w.thread = thread;
        desk.hungThreads.insert(thread);
        return desk.AddWindow(w);
    }
    void ExpectNoWaitOnHung() const {
        EXPECT_TRUE(desk.HungWaits().empty()) << Describe(desk.HungWaits());
    }
    FakeDict a, h, b;
};

// When H stops answering: before the first search (its box must be found anew, the call that
// once brought it to the top first), or after a search served it (its stored handle matches).
class HungBeforeSearchTest : public HungTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HungBeforeSearchTest, HungDictionaryBetweenTwoHealthyOnesIsSkipped) {
    const bool servedBefore = GetParam();
    SetUpThree();
    if (servedBefore) {
        Search("first");
        ASSERT_EQ(Pasted(), (std::vector<Wnd>{a.box, h.box, b.box}));
        ASSERT_EQ(main->IniData().Dictionaries.Items(1).Handle(), std::to_string(h.box));
    }
    desk.hungThreads.insert(h.thread);
    desk.foreground = view.handle;
    Search("second");

    EXPECT_EQ(Pasted(), (std::vector<Wnd>{a.box, b.box}));
    EXPECT_EQ(PostsTo(h.box), 0u);
    ExpectNoWaitOnHung();
    // The waits of the two served ones, and one time-out of the check for H.
    EXPECT_EQ(desk.sleptMs, 100u + 2 * 200u);
    EXPECT_EQ(desk.responseWaitMs, kAnswerTimeoutMs);
    EXPECT_TRUE(main->btnSend.enabled);
    EXPECT_EQ(desk.foreground, view.handle);  // the window in front before comes back
    EXPECT_TRUE(desk.attached.empty());
    // It is served again once it answers.
    desk.hungThreads.clear();
    Search("third");
    EXPECT_EQ(Pasted(), (std::vector<Wnd>{a.box, h.box, b.box}));
}

INSTANTIATE_TEST_SUITE_P(Hung, HungBeforeSearchTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "AfterItWasServed" : "BeforeItsFirstSearch";
                         });

// A dictionary stops answering during one of the waits: the passes after it leave it out, and
// an answer it gave before the wait is not relied on after it.
struct HangCase {
    const char* name;
    int who;            // the dictionary that hangs: index into {A, H, B}
    int hangAfterWait;  // it hangs during this wait (0 = the start delay, 1 = after A, ...)
    std::vector<int> served;  // indexes into {A, H, B}
};

class HangDuringRunTest : public HungTest, public ::testing::WithParamInterface<HangCase> {};

TEST_P(HangDuringRunTest, PassesAfterTheHangLeaveItOut) {
    const HangCase& c = GetParam();
    SetUpThree();
    int waits = 0;
    const ThreadId threads[] = {a.thread, h.thread, b.thread};
    desk.onSleep = [&](std::uint32_t) {
        if (waits++ == c.hangAfterWait) desk.hungThreads.insert(threads[c.who]);
    };
    Search("w");
    const Wnd boxes[] = {a.box, h.box, b.box};
    std::vector<Wnd> expected;
    for (int i : c.served) expected.push_back(boxes[i]);
    EXPECT_EQ(Pasted(), expected);
    ExpectNoWaitOnHung();
}

INSTANTIATE_TEST_SUITE_P(Hung, HangDuringRunTest,
                         ::testing::Values(HangCase{"StartDelay", 1, 0, {0, 2}},
                                           HangCase{"WaitAfterA", 1, 1, {0, 2}},
                                           HangCase{"WaitAfterH", 1, 2, {0, 1, 2}},
                                           // A is in front then: H is not joined to it
                                           HangCase{"AInItsOwnWait", 0, 1, {0, 1, 2}}),
                         [](const ::testing::TestParamInfo<HangCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(HungTest, FirstDictionaryThatHangsIsNotBroughtForwardAtTheEnd) {
    SetUpThree("StartDelay=0\r\nSendInterval=10\r\nActivateDicAfterward=1\r\n");
    int waits = 0;
    desk.onSleep = [&](std::uint32_t) {
        if (++waits == 3) desk.hungThreads.insert(a.thread);  // after B's wait
    };
    Search("w");
    EXPECT_EQ(Pasted(), (std::vector<Wnd>{a.box, h.box, b.box}));
    ExpectNoWaitOnHung();
    EXPECT_NE(desk.foreground, a.frame);
    EXPECT_EQ(desk.responseWaitMs, kAnswerTimeoutMs);
}

// The window that was in front before the run may hang as well; so may the foreground window
// that ForceBringToTop would join the dictionary's thread to.
TEST_F(HungTest, HungWindowInFrontIsNeitherJoinedNorBroughtBack) {
    SetUpThree();
    const Wnd editor = AddHungWindow("Editor", "EditorFrame", {800, 600, 900, 700}, 77);
    desk.foreground = editor;
    main->WordTextChanged("w");
    desk.ClearLog();
    main->btnSendClick();
    EXPECT_EQ(Pasted(), (std::vector<Wnd>{a.box, h.box, b.box}));
    ExpectNoWaitOnHung();
    for (const FakeCall& c : desk.Calls(PortCall::AttachThreadInput)) EXPECT_NE(c.b, 77u);
    EXPECT_EQ(desk.responseWaitMs, kAnswerTimeoutMs);  // asked once, remembered for the run
}

TEST_F(HungTest, WithoutActivationAHungDictionaryStillGetsItsPostedMessages) {
    SetUpThree("ActivateAppBeforeSending=0\r\n");
    Search("first");  // the boxes are found and stored
    desk.hungThreads.insert(h.thread);
    Search("second");
    EXPECT_EQ(Pasted(), (std::vector<Wnd>{a.box, h.box, b.box}));
    ExpectNoWaitOnHung();
    EXPECT_EQ(desk.responseWaitMs, 0u);  // nothing waited for it, nothing asked
}

// The DDE dictionary hung itself, or a window of another program hung: the conversation does
// not open (it asks every top-level window), the poke is given up after its bound, and the
// destination after it is served.
class HungDdeTest : public HungTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HungDdeTest, HungWindowLeavesTheDdeDictionaryOutOfTheSearch) {
    const bool serverHung = GetParam();
    FakeWindow l;
    l.title = "Longman Dictionary of Contemporary English";
    l.className = "OM_MDIFrameWindow";
    l.rect = {0, 0, 200, 200};
    l.thread = 40;
    desk.AddWindow(l);
    if (serverHung)
        desk.hungThreads.insert(40);
    else
        AddHungWindow("Editor", "EditorFrame", {800, 600, 900, 700}, 77);
    b = AddDict("Dict B", "DictFrame", "Edit", 0, 400);
    bool poked = false;
    desk.ddeServers["LDOCE\nSEARCH"] = [&](const std::string&, const std::string&) {
        return poked = true;
    };
    Create(IniWith({"\"Longman Dictionary of Contemporary English\",OM_MDIFrameWindow,0,0,Edit,0,,",
                    Record("Dict B")},
                   "Compati95=1\r\n"));
    Search("w");
    EXPECT_FALSE(poked);
    EXPECT_EQ(Pasted(), std::vector<Wnd>{b.box});
    ExpectNoWaitOnHung();
    // The caption click: if it answers.
    EXPECT_EQ(desk.Calls(PortCall::MouseEvent).empty(), serverHung);
    EXPECT_LE(desk.responseWaitMs, kAnswerTimeoutMs + FakeDesktop::kDdeConnectBoundMs);
}

INSTANTIATE_TEST_SUITE_P(DictionaryOrOther, HungDdeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ServerHung" : "OtherHung"; });

// --- The clipboard viewer chain ------------------------------------------------------------

// The viewer after this one in the chain stops answering: the notifications are passed on with
// a bounded wait, and the copied word is still searched.
TEST_F(HungTest, HungNextClipboardViewerHoldsNeitherTheChainNorTheSearch) {
    SetUpThree("DetectClipboardChange=1\r\n");
    const Wnd viewer = AddHungWindow("Viewer", "ViewerFrame", {800, 0, 900, 100}, 88);
    main->FNextClipViewer = viewer;
    desk.clipboardHasText = true;
    desk.clipboardText = "copied";
    desk.ClearLog();
    main->WMDrawClipboard();
    main->WMChangeCBChain(0x30, 0x40);

    const auto sent = desk.Calls(PortCall::SendMessageTimeout);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].a, msg::WM_DRAWCLIPBOARD);
    EXPECT_EQ(sent[1].a, msg::WM_CHANGECBCHAIN);
    for (const FakeCall& c : sent) {
        EXPECT_EQ(c.wnd, viewer);
        EXPECT_FALSE(c.result);  // no answer
        EXPECT_GT(c.timeoutMs, 0u);
        EXPECT_LE(c.timeoutMs, 1000u);
    }
    ExpectNoWaitOnHung();
    EXPECT_EQ(Pasted(), (std::vector<Wnd>{a.box, h.box, b.box}));
    EXPECT_EQ(main->cmbWord.items, std::vector<std::string>{"copied"});
}

// --- The window hotkeys -------------------------------------------------------------------

class HungHotkeyTest : public HungTest {
protected:
    Wnd Step(bool next, Wnd front) {
        desk.foreground = front;
        desk.ClearLog();
        desk.responseWaitMs = 0;
        main->WMHotKey(next ? IdOf(HotKeyId::NextDic) : IdOf(HotKeyId::PrevDic));
        return desk.foreground;
    }
};

TEST_F(HungHotkeyTest, NextAndPreviousStepOverAHungDictionary) {
    SetUpThree();
    desk.hungThreads.insert(h.thread);
    struct Case {
        bool next;
        Wnd front, expected;
    } cases[] = {
        {true, a.frame, b.frame},   // A, [H], B
        {false, b.frame, a.frame},  // B, [H], A
        {true, view.handle, a.frame},
        {false, a.frame, b.frame},  // wraps
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Step(c.next, c.front), c.expected) << c.next << " from " << c.front;
        ExpectNoWaitOnHung();
        EXPECT_LE(desk.responseWaitMs, kAnswerTimeoutMs);
    }
    // A minimised hung window is not restored either.
    desk.Window(h.frame).iconic = true;
    Step(true, a.frame);
    EXPECT_TRUE(desk.Window(h.frame).iconic);
    ExpectNoWaitOnHung();
}

TEST_F(HungHotkeyTest, NothingAnswersNothingHappens) {
    SetUpThree();
    for (ThreadId t : {a.thread, h.thread, b.thread}) desk.hungThreads.insert(t);
    EXPECT_EQ(Step(true, view.handle), view.handle);
    ExpectNoWaitOnHung();
    EXPECT_EQ(desk.responseWaitMs, 3 * kAnswerTimeoutMs);
}

TEST_F(HungHotkeyTest, ActivateApplicationLeavesAHungWindowAlone) {
    SetUpThree();
    Create("[Quorlin]\r\n[ActivateAppHotKey]\r\n001A=Dict H\r\n");
    desk.hungThreads.insert(h.thread);
    desk.Window(h.frame).iconic = true;
    desk.foreground = view.handle;
    desk.ClearLog();
    main->WMHotKey(HotKeyId::ActivateAppFirst);
    EXPECT_EQ(desk.foreground, view.handle);
    EXPECT_TRUE(desk.Window(h.frame).iconic);
    EXPECT_TRUE(desk.Calls(PortCall::MouseEvent).empty());
    ExpectNoWaitOnHung();

    desk.hungThreads.clear();
    main->WMHotKey(HotKeyId::ActivateAppFirst);
    EXPECT_EQ(desk.foreground, h.frame);
}

}  // namespace
}  // namespace quorlin
