// The send sequence on the fake desktop: what each dictionary receives, in which order, and
// what is skipped.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "MainTestSupport.h"

namespace quorlin {
namespace {

using testing_support::FakeDict;
using testing_support::IniWith;
using testing_support::MainFixture;
using testing_support::Record;

// EM_SETSEL takes -1 as "to the end of the text". The arguments in C are 64 bits wide and Show
// prints them in full, so -1 needs its 64 bits set here: a 32-bit value would print as ffffffff
// and match nothing.
constexpr std::uint64_t kMinusOne = ~std::uint64_t(0);
// Sent with vk::RETURN in two forms: a posted key message carries it in bits 16 to 23 of its last
// argument, so 0x1C becomes 0x1C0000, while KeybdEvent gets the plain number.
constexpr std::uint32_t kScan = 0x1C;

// Calls are compared as text, so that a failed expectation prints something readable. Only what is
// written here can make two calls differ: posts, key events and attachments show three arguments,
// Sleep shows its time, and the rest show just the window. The result is left out.
std::string Show(const FakeCall& c) {
    std::ostringstream s;
    s << c.fn << ' ' << std::hex << c.wnd;
    if (c.fn == PortCall::PostMessage || c.fn == PortCall::KeybdEvent ||
        c.fn == PortCall::AttachThreadInput)
        s << ' ' << c.a << ' ' << c.b << ' ' << c.c;
    // The stream is still in hex from the window above; std::dec makes a wait of 700 read "700"
    // and not "2bc".
    if (c.fn == PortCall::Sleep) s << ' ' << std::dec << c.a;
    return s.str();
}

// Builds an expected call to be passed through Show. Its result field stays at the default, which
// does no harm because Show does not print it.
FakeCall C(PortCall fn, Wnd wnd, std::uint64_t a = 0, std::uint64_t b = 0, std::uint64_t c = 0) {
    FakeCall call;
    call.fn = fn;
    call.wnd = wnd;
    call.a = a;
    call.b = b;
    call.c = c;
    return call;
}

// The log restricted to what the dictionaries and the user can observe.
std::vector<std::string> Trace(const FakeDesktop& desk,
                               std::set<PortCall> fns = {
                                   PortCall::PostMessage, PortCall::KeybdEvent, PortCall::SetFocus,
                                   PortCall::SetForegroundWindow, PortCall::Sleep}) {
    // Calls whose result is zero are dropped, so a refused request leaves no line. A test that
    // must know whether something was tried at all has to look at desk.log or desk.Calls instead.
    std::vector<std::string> out;
    for (const FakeCall& c : desk.log)
        if (fns.count(c.fn) && c.result) out.push_back(Show(c));
    return out;
}

// Expected calls go through the same Show as the logged ones, so both sides always leave out the
// same fields.
std::vector<std::string> Shown(std::initializer_list<FakeCall> calls) {
    std::vector<std::string> out;
    for (const FakeCall& c : calls) out.push_back(Show(c));
    return out;
}

// The four posted messages of one ordinary pass.
std::vector<FakeCall> PastePosts(Wnd box) {
    // The order matters: selecting from 0 to -1 first makes the paste replace the previous word,
    // and Enter comes only once the new word is in. The key-up argument adds bits 30 and 31 (key
    // was down, now released) to the scan code: 0x1C0000 + 0xC0000000 = 0xC01C0000.
    return {C(PortCall::PostMessage, box, msg::EM_SETSEL, 0, kMinusOne),
            C(PortCall::PostMessage, box, msg::WM_PASTE, 0, 0),
            C(PortCall::PostMessage, box, msg::WM_KEYDOWN, vk::RETURN, kScan << 16),
            C(PortCall::PostMessage, box, msg::WM_KEYUP, vk::RETURN, (kScan << 16) + 0xC0000000u)};
}

// Unlike Trace, this does not look at the result, so an empty list means that no post to the box
// was logged, not even a failed one. An ordinary pass gives four entries.
std::vector<std::string> Posts(const FakeDesktop& desk, Wnd box) {
    std::vector<std::string> out;
    for (const FakeCall& c : desk.Calls(PortCall::PostMessage))
        if (c.wnd == box) out.push_back(Show(c));
    return out;
}

class SendTest : public MainFixture {
protected:
    // The word is set before the log is emptied, so nothing from the set-up or the typing is
    // counted. sleptMs is a running total apart from the log and has to be zeroed as well. In
    // tests with several searches, log checks therefore see only the latest one.
    void Search(const std::string& word) {
        main->WordTextChanged(word);
        desk.ClearLog();
        desk.sleptMs = 0;
        main->btnSendClick();
    }
};

// Compares the whole observable run as one list, ten entries long: the start delay, the frame
// brought forward, the focus, four posts, the interval and two requests for the main window. An
// extra, missing or swapped step fails it.
TEST_F(SendTest, OneDestinationGetsTheExactSequence) {
    const FakeDict a = AddDict("Dict A");
    Create(IniWith({Record("Dict A")}, "StartDelay=700\r\nSendInterval=300\r\n"));
    const Wnd mainWnd = view.handle;
    // The window in front when the run starts is the one brought back at its end; setting it here
    // decides the last two expected calls.
    desk.foreground = mainWnd;
    Search("apple");

    // The dictionary comes to the front when its box is found; joined to its input, it is in
    // front already and gets the focus. At the end the main window comes back (asked once
    // joined to it, then once more).
    std::vector<std::string> expected = Shown({C(PortCall::Sleep, 0, 700),
                                               C(PortCall::SetForegroundWindow, a.frame),
                                               C(PortCall::SetFocus, a.box)});
    for (const FakeCall& c : PastePosts(a.box)) expected.push_back(Show(c));
    for (const std::string& s :
         Shown({C(PortCall::Sleep, 0, 300), C(PortCall::SetForegroundWindow, mainWnd),
                C(PortCall::SetForegroundWindow, mainWnd)}))
        expected.push_back(s);
    EXPECT_EQ(Trace(desk), expected);

    EXPECT_EQ(desk.clipboardText, "apple");
    // The box that was found is stored as decimal text, which lets a later search go straight to
    // it.
    EXPECT_EQ(main->IniData().Dictionaries.Items(0).Handle(), std::to_string(a.box));
    EXPECT_TRUE(main->btnSend.enabled);
    // Our thread was attached to the dictionary's for the pass and detached again.
    const auto attaches = desk.Calls(PortCall::AttachThreadInput);
    ASSERT_GE(attaches.size(), 2u);
    // Nothing may stay joined after a run: threads left attached would go on sharing their input
    // state with the dictionary.
    EXPECT_TRUE(desk.attached.empty());
    bool attachedOurs = false, detachedOurs = false;
    for (const FakeCall& c : attaches) {
        if (c.a == desk.currentThread && c.b == a.thread && c.c == 1) attachedOurs = true;
        if (c.a == desk.currentThread && c.b == a.thread && c.c == 0) detachedOurs = true;
    }
    EXPECT_TRUE(attachedOurs);
    EXPECT_TRUE(detachedOurs);
}

// The records are listed as B, A, C while the windows were made as A, B, C, so the order of the
// pastes can only come from the list. B also has its own frame and box classes, which shows that
// they are taken from each record.
TEST_F(SendTest, SeveralDestinationsInListOrderWithWaits) {
    const FakeDict a = AddDict("Dict A", "DictFrame", "Edit", 100, 100);
    const FakeDict b = AddDict("Dict B", "OtherFrame", "RichEdit20A", 500, 100);
    const FakeDict c = AddDict("Dict C", "DictFrame", "Edit", 100, 400);
    Create(IniWith({Record("Dict B", "", "", "OtherFrame", "RichEdit20A"), Record("Dict A"),
                    Record("Dict C")},
                   "StartDelay=1000\r\nSendInterval=250\r\n"));
    Search("word");

    std::vector<Wnd> order;
    for (const FakeCall& call : desk.Calls(PortCall::PostMessage))
        if (call.a == msg::WM_PASTE) order.push_back(call.wnd);
    EXPECT_EQ(order, (std::vector<Wnd>{b.box, a.box, c.box}));
    for (Wnd box : {a.box, b.box, c.box}) {
        std::vector<std::string> expected;
        for (const FakeCall& call : PastePosts(box)) expected.push_back(Show(call));
        EXPECT_EQ(Posts(desk, box), expected);
    }
    // The start delay counts once and the interval after each destination, the last one included:
    // 1000 + 3 * 250 = 1750 ms.
    EXPECT_EQ(desk.sleptMs, 1000u + 3 * 250u);
}

struct GroupCase {
    int activeGroup;
    std::vector<bool> served;  // for destinations in: group 0 only, groups 1+3, group 16
};

class SendGroupTest : public SendTest, public ::testing::WithParamInterface<GroupCase> {};

// A record's groups are a bit mask in which group n is bit n - 1. "5" is 1 + 4, so groups 1 and 3;
// "32768" is bit 15, so group 16. With group 3 active the bit tested is 4, which only Dict B has.
// Group 0 is no bit at all and serves the whole list.
TEST_P(SendGroupTest, OnlyTheActiveGroupIsServed) {
    const GroupCase& gc = GetParam();
    const FakeDict a = AddDict("Dict A", "DictFrame", "Edit", 0, 0);
    const FakeDict b = AddDict("Dict B", "DictFrame", "Edit", 400, 0);
    const FakeDict c = AddDict("Dict C", "DictFrame", "Edit", 0, 400);
    Create(IniWith({Record("Dict A"), Record("Dict B", "5"), Record("Dict C", "32768")},
                   "ActiveGroup=" + std::to_string(gc.activeGroup) + "\r\n"));
    Search("x");
    const Wnd boxes[] = {a.box, b.box, c.box};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(!Posts(desk, boxes[i]).empty(), gc.served[static_cast<std::size_t>(i)])
            << "destination " << i << " with group " << gc.activeGroup;
}

// The values 17 and -1 matter for the mask test: they must match no destination, and must neither
// wrap round to a lower bit nor be treated like group 0.
INSTANTIATE_TEST_SUITE_P(Groups, SendGroupTest,
                         ::testing::Values(GroupCase{0, {true, true, true}},
                                           GroupCase{1, {false, true, false}},
                                           GroupCase{3, {false, true, false}},
                                           GroupCase{2, {false, false, false}},
                                           GroupCase{16, {false, false, true}},
                                           GroupCase{17, {false, false, false}},
                                           GroupCase{-1, {false, false, false}}));

// The stored handle is only a shortcut. Once its window is gone, the destination has to be
// searched for again and the new handle has to replace the old one, or each later search would
// start from a dead handle.
TEST_F(SendTest, StaleHandleIsFoundAgainAndStored) {
    const FakeDict old = AddDict("Dict A");
    Create(IniWith({Record("Dict A")}));
    Search("one");
    // Makes sure that the second search really starts with a stored handle, which the next step
    // turns stale.
    ASSERT_EQ(main->IniData().Dictionaries.Items(0).Handle(), std::to_string(old.box));

    desk.DestroyWindow(old.frame);  // the dictionary is restarted
    const FakeDict fresh = AddDict("Dict A");
    Search("two");
    EXPECT_EQ(main->IniData().Dictionaries.Items(0).Handle(), std::to_string(fresh.box));
    EXPECT_FALSE(Posts(desk, fresh.box).empty());
}

TEST_F(SendTest, MatchingStoredHandleIsUsedWithoutTheOffsets) {
    const FakeDict a = AddDict("Dict A");
    Create(IniWith({Record("Dict A")}));
    Search("one");
    // The dictionary moves: the stored point would now miss the box, the stored handle does not.
    desk.Window(a.frame).rect = {0, 0, 300, 200};
    // The box now lies outside its frame, so a lookup by the stored point could not reach it. The
    // posts can only arrive through the handle.
    desk.Window(a.box).rect = {600, 600, 700, 620};
    Search("two");
    EXPECT_EQ(Posts(desk, a.box).size(), 4u);
    // Search emptied the log, so the lookup made by the first search is not counted here.
    EXPECT_TRUE(desk.Calls(PortCall::WindowFromPoint).empty());
}

// The first record matches no window. Only Dict B adds its interval, giving 100 + 1000 = 1100 ms;
// waiting for the missing one too would give 2100.
TEST_F(SendTest, MissingDestinationCostsNoWait) {
    const FakeDict b = AddDict("Dict B");
    Create(IniWith({Record("Not running", "", "", "NoSuchFrame"), Record("Dict B")},
                   "StartDelay=100\r\nSendInterval=1000\r\n"));
    Search("w");
    EXPECT_EQ(desk.sleptMs, 100u + 1000u);
    EXPECT_EQ(Posts(desk, b.box).size(), 4u);
}

// The window at the stored point has the class "Static", which is not the one the record asks for.
// It gets no posts and no wait, and the handle stays "0", so the wrong window is not remembered
// for later searches.
TEST_F(SendTest, PointOnAnotherClassSkipsTheDestination) {
    const FakeDict a = AddDict("Dict A", "DictFrame", "Static");
    Create(IniWith({Record("Dict A")}, "SendInterval=500\r\n"));
    Search("w");
    EXPECT_TRUE(Posts(desk, a.box).empty());
    EXPECT_EQ(desk.sleptMs, 0u);
    EXPECT_EQ(main->IniData().Dictionaries.Items(0).Handle(), "0");
}

// Both records name the same title and differ only in the exact-title option. Four posts, not
// eight, show that just one of them was served, and the second record's handle of "0" shows which
// one was not.
TEST_F(SendTest, ClassFallbackFindsARenamedWindowUnlessExact) {
    const FakeDict a = AddDict("Dict A - another document");
    Create(IniWith({Record("Dict A"), Record("Dict A", "", "1")}));
    Search("w");
    // The first record falls back to the frame class, the exact one does not.
    EXPECT_EQ(Posts(desk, a.box).size(), 4u);
    EXPECT_EQ(main->IniData().Dictionaries.Items(1).Handle(), "0");
}

TEST_F(SendTest, ATitleLongerThanTheStoredCaptionIsServedWithTheExactTitleOption) {
    // The picker stores at most 255 bytes of a title, cut at a character boundary; the stored
    // caption is then all of the title a 256-byte buffer holds.
    struct Case {
        const char* name;
        std::string title, stored;
        bool served;
    };
    // In UTF-8 the first kanji after these 254 bytes takes up bytes 255 to 257. A cut at 255 would
    // split it, so the whole character is dropped and the stored caption ends at 254 bytes.
    const std::string a254(254, 'a');
    const Case cases[] = {
        {"single bytes cut at 255", std::string(300, 'x'), std::string(255, 'x'), true},
        {"a kanji across byte 255 dropped", a254 + "表題です", a254, true},
        {"a shorter caption is no cut", a254 + "表題です", std::string(200, 'a'), false},
        {"a cut of another title", a254 + "表題です", std::string(253, 'a') + "b", false},
    };
    for (const Case& c : cases) {
        // Another instance of the dictionary in front: the class would find the wrong one.
        const FakeDict other = AddDict("Other instance", "DictFrame", "Edit", 0, 0);
        const FakeDict a = AddDict(c.title);
        desk.BringWindowToTop(other.frame);
        Create(IniWith({Record(c.stored, "", "1")}));
        Search("w");
        EXPECT_EQ(Posts(desk, a.box).size(), c.served ? 4u : 0u) << c.name;
        // Holds for the cases that are not served as well: with the exact-title option a failed
        // title match must not end in the class fallback, which would pick this window in front.
        EXPECT_TRUE(Posts(desk, other.box).empty()) << c.name;
        // The cases share one desktop. Without this clearing, the windows of one case would still
        // be there to be found by the next.
        main.reset();
        desk.DestroyWindow(a.frame);
        desk.DestroyWindow(other.frame);
    }
}

// With no attachment possible, neither box gets a post, and the interval of 400 ms is not spent on
// destinations that received nothing. The run still reaches its end and enables the button again.
TEST_F(SendTest, FailedAttachmentSkipsWithoutWait) {
    const FakeDict a = AddDict("Dict A");
    const FakeDict b = AddDict("Dict B", "DictFrame", "Edit", 0, 0);
    Create(IniWith({Record("Dict A"), Record("Dict B")}, "SendInterval=400\r\n"));
    main->WordTextChanged("w");
    desk.ClearLog();
    desk.sleptMs = 0;
    // ForceBringToTop's own attachment comes first; fail ours (from the current thread).
    desk.Fail(PortCall::AttachThreadInput, -1);
    main->btnSendClick();
    EXPECT_TRUE(Posts(desk, a.box).empty());
    EXPECT_TRUE(Posts(desk, b.box).empty());
    EXPECT_EQ(desk.sleptMs, 0u);
    EXPECT_TRUE(main->btnSend.enabled);
}

// A dictionary whose box is known is joined once for the foreground and the focus. Under the
// foreground lock (another program in front) the plain request is refused: the window is brought
// forward the long way, and the box still gets the focus and the word.
TEST_F(SendTest, KnownBoxIsJoinedOnceAndTheLockStillLetsTheWindowForward) {
    const FakeDict a = AddDict("Dict A", "DictFrame", "Edit", 0, 0);
    const FakeDict b = AddDict("Dict B", "DictFrame", "Edit", 400, 0);
    FakeWindow other;
    other.title = "Editor";
    other.thread = 99;
    const Wnd front = desk.AddWindow(other);
    Create(IniWith({Record("Dict A"), Record("Dict B")}));
    Search("first");  // finds and stores both boxes
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        desk.foregroundLock = locked;
        desk.foreground = front;
        Search("w");
        for (const FakeDict& d : {a, b}) {
            EXPECT_EQ(Posts(desk, d.box).size(), 4u);
            // This thread's joins to the dictionary's until its first post.
            std::size_t joins = 0;
            // Counting stops at the first post to this box, so joins made after the word was sent
            // are left out. The log starts at the beginning of the run, but comparing the thread
            // keeps the other dictionary's joins out of the count.
            for (const FakeCall& c : desk.log) {
                if (c.fn == PortCall::PostMessage && c.wnd == d.box) break;
                if (c.fn == PortCall::AttachThreadInput && c.a == desk.currentThread &&
                    c.b == d.thread && c.c == 1)
                    ++joins;
            }
            // Locked: the plain request, ForceBringToTop's own request, the join for the focus.
            EXPECT_EQ(joins, locked ? 3u : 1u);
        }
        std::vector<std::string> focus;
        for (const FakeCall& c : desk.Calls(PortCall::SetFocus))
            if (c.result) focus.push_back(Show(c));
        EXPECT_EQ(focus, Shown({C(PortCall::SetFocus, a.box), C(PortCall::SetFocus, b.box)}));
        // Locked: each dictionary, and the editor at the end.
        EXPECT_EQ(desk.Calls(PortCall::BringWindowToTop).size(), locked ? 3u : 0u);
        EXPECT_TRUE(desk.attached.empty());
        EXPECT_EQ(desk.foreground, front);
    }
}

// A box found by a search: the join that brought its frame forward also serves the focus. A box
// of another thread than its frame is joined on its own, after that join is undone.
TEST_F(SendTest, AFoundBoxIsFocusedThroughTheJoinThatBroughtItsFrameForward) {
    const FakeDict a = AddDict("Dict A", "DictFrame", "Edit", 0, 0);
    const FakeDict b = AddDict("Dict B", "DictFrame", "Edit", 400, 0);
    const ThreadId boxThread = 77;
    // Puts the box on another thread than its frame, so being joined to the frame's thread is not
    // enough to give the box the focus.
    desk.Window(b.box).thread = boxThread;
    FakeWindow other;
    other.title = "Editor";
    other.thread = 99;
    desk.foreground = desk.AddWindow(other);
    Create(IniWith({Record("Dict A"), Record("Dict B")}));
    Search("w");
    for (const FakeDict& d : {a, b}) EXPECT_EQ(Posts(desk, d.box).size(), 4u) << d.frame;
    // This thread's joins and detaches, in order, until each dictionary's first post.
    auto joins = [&](Wnd box) {
        std::vector<std::string> out;
        for (const FakeCall& c : desk.log) {
            if (c.fn == PortCall::PostMessage && c.wnd == box) break;
            if (c.fn == PortCall::AttachThreadInput && c.a == desk.currentThread && c.result)
                out.push_back((c.c ? "+" : "-") + std::to_string(c.b));
        }
        return out;
    };
    const std::string ta = std::to_string(a.thread), tb = std::to_string(b.thread);
    EXPECT_EQ(joins(a.box), (std::vector<std::string>{"+" + ta}));
    // The first pair is Dict A's pass, joined and undone before B begins. The second pair is the
    // join that brought B's frame forward, undone because the box belongs to thread 77, which is
    // then joined by itself.
    EXPECT_EQ(joins(b.box), (std::vector<std::string>{"+" + ta, "-" + ta, "+" + tb, "-" + tb,
                                                      "+" + std::to_string(boxThread)}));
    std::vector<std::string> focus;
    for (const FakeCall& c : desk.Calls(PortCall::SetFocus))
        if (c.result) focus.push_back(Show(c));
    EXPECT_EQ(focus, Shown({C(PortCall::SetFocus, a.box), C(PortCall::SetFocus, b.box)}));
    EXPECT_TRUE(desk.attached.empty());
}

// The focus is asked for after the threads are joined, so giving up at this point must still undo
// the join. The posts and the interval of 400 ms are both left out.
TEST_F(SendTest, FailedFocusSkipsThePostsAndTheWaitButDetaches) {
    const FakeDict a = AddDict("Dict A");
    Create(IniWith({Record("Dict A")}, "SendInterval=400\r\n"));
    main->WordTextChanged("w");
    desk.ClearLog();
    desk.sleptMs = 0;
    desk.Fail(PortCall::SetFocus, 1);
    main->btnSendClick();
    EXPECT_TRUE(Posts(desk, a.box).empty());
    EXPECT_EQ(desk.sleptMs, 0u);
    EXPECT_TRUE(desk.attached.empty());
}

// For list position 0 the posted key-down and key-up are replaced by two key events, which leaves
// two posts for Dict A. A key event names no window, hence the 0 in the expected calls: it goes to
// whatever has the focus, so the box must have it by then.
TEST_F(SendTest, KeyPressEnterOnlyForListPositionZero) {
    const FakeDict a = AddDict("Dict A", "DictFrame", "Edit", 0, 0);
    const FakeDict b = AddDict("Dict B", "DictFrame", "Edit", 400, 0);
    Create(IniWith({Record("Dict A"), Record("Dict B")}, "ChangeEnterFor1stDic=1\r\n"));
    Search("w");
    const auto keys = desk.Calls(PortCall::KeybdEvent);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(Show(keys[0]), Show(C(PortCall::KeybdEvent, 0, vk::RETURN, kScan, 0)));
    EXPECT_EQ(Show(keys[1]),
              Show(C(PortCall::KeybdEvent, 0, vk::RETURN, kScan, input::KEYEVENTF_KEYUP)));
    EXPECT_EQ(Posts(desk, a.box).size(), 2u);  // select and paste only
    EXPECT_EQ(Posts(desk, b.box).size(), 4u);
}

// Position 0 means the place in the list, not the first destination served. Dict A has mask 1
// (group 1) and Dict B mask 2 (group 2). With group 2 active, B is served first but sits at
// position 1, so it gets the ordinary four posts.
TEST_F(SendTest, KeyPressEnterNotWhenPositionZeroIsOutsideTheGroup) {
    const FakeDict a = AddDict("Dict A", "DictFrame", "Edit", 0, 0);
    const FakeDict b = AddDict("Dict B", "DictFrame", "Edit", 400, 0);
    Create(IniWith({Record("Dict A", "1"), Record("Dict B", "2")},
                   "ChangeEnterFor1stDic=1\r\nActiveGroup=2\r\n"));
    Search("w");
    EXPECT_TRUE(desk.Calls(PortCall::KeybdEvent).empty());
    EXPECT_TRUE(Posts(desk, a.box).empty());
    EXPECT_EQ(Posts(desk, b.box).size(), 4u);
}

// ChangeEnterFor1stDic is on but has no effect here: without activation the box is not given the
// focus, and a key event would land in some other window. Enter is posted like the rest.
TEST_F(SendTest, WithoutActivationOnlyPostsAndWaits) {
    const FakeDict a = AddDict("Dict A");
    Create(IniWith({Record("Dict A")},
                   "ActivateAppBeforeSending=0\r\nChangeEnterFor1stDic=1\r\nSendInterval=50\r\n"));
    Search("w");
    std::vector<std::string> expected;
    for (const FakeCall& c : PastePosts(a.box)) expected.push_back(Show(c));
    EXPECT_EQ(Posts(desk, a.box), expected);
    EXPECT_TRUE(desk.Calls(PortCall::SetFocus).empty());
    EXPECT_TRUE(desk.Calls(PortCall::KeybdEvent).empty());
    // Only FindTargetControl's bring-to-top joins this thread's input, for its request, and it
    // has undone that before the posts.
    bool joined = false;
    // Follows the log and keeps the latest state of this thread's attachment, so a post made
    // between a join and its detach fails the test.
    for (const FakeCall& c : desk.log) {
        if (c.fn == PortCall::AttachThreadInput && c.a == desk.currentThread) joined = c.c == 1;
        if (c.fn == PortCall::PostMessage) {
            EXPECT_FALSE(joined);
        }
    }
    EXPECT_EQ(desk.sleptMs, 50u);
}

// Joined threads share their input processing, so attaching to one that hangs could stall this one
// too. The check therefore has to come before the join, and the next destination must still be
// served.
TEST_F(SendTest, HungDictionaryIsSkippedBeforeAttaching) {
    const FakeDict a = AddDict("Dict A");
    const FakeDict b = AddDict("Dict B", "DictFrame", "Edit", 0, 0);
    desk.Window(a.frame).hung = true;
    Create(IniWith({Record("Dict A"), Record("Dict B")}));
    Search("w");
    EXPECT_TRUE(Posts(desk, a.box).empty());
    EXPECT_EQ(Posts(desk, b.box).size(), 4u);
    for (const FakeCall& c : desk.Calls(PortCall::AttachThreadInput))
        EXPECT_FALSE(c.a == desk.currentThread && c.b == a.thread);
}

TEST_F(SendTest, HistoryKeepsThirtyNewestFirstWithDuplicates) {
    AddDict("Dict A");
    Create(IniWith({Record("Dict A")}));
    // This gives w0 to w34, and w34 is searched once more below: 36 entries cut to 30. Item 0 is
    // the repeat and item k from 1 on is w(35 - k), so item 29 is w6. Repeated words are neither
    // merged nor moved.
    for (int i = 0; i < 35; ++i) Search("w" + std::to_string(i));
    Search("w34");
    ASSERT_EQ(main->cmbWord.items.size(), 30u);
    EXPECT_EQ(main->cmbWord.items[0], "w34");
    EXPECT_EQ(main->cmbWord.items[1], "w34");
    EXPECT_EQ(main->cmbWord.items[29], "w6");
    EXPECT_EQ(main->IniData().History.substr(0, 8), "w34,w34,");
}

TEST_F(SendTest, EmptyWordIsSentLikeAnyOther) {
    const FakeDict a = AddDict("Dict A");
    Create(IniWith({Record("Dict A")}));
    Search("");
    EXPECT_EQ(main->cmbWord.items, std::vector<std::string>{""});
    // The empty entry is written as a pair of quotes, which keeps a history of one empty word
    // apart from an empty history.
    EXPECT_EQ(main->IniData().History, "\"\"");
    // Empty text alone would not prove the copy, since an untouched clipboard could read the same.
    EXPECT_TRUE(desk.clipboardHasText);
    EXPECT_EQ(desk.clipboardText, "");
    EXPECT_EQ(Posts(desk, a.box).size(), 4u);
}

// With the watch on, a click only adds the word to the history and copies it; the sending is left
// to the notification that the copy causes. The word is therefore in the history twice, once from
// the click and once from the search that follows.
TEST_F(SendTest, ClipboardWatchOnEndsAfterTheCopyAndTheWatchSearches) {
    const FakeDict a = AddDict("Dict A");
    Create(IniWith({Record("Dict A")}, "DetectClipboardChange=1\r\n"));
    // The clipboard change reaches the viewer only after this run returns.
    bool changed = false;
    // Only notes the change and does not pass it on, so what the click does by itself can be
    // checked before the notification is delivered by hand below.
    desk.onClipboardChanged = [&] { changed = true; };
    Search("pear");
    EXPECT_TRUE(changed);
    EXPECT_EQ(desk.clipboardText, "pear");
    EXPECT_TRUE(Posts(desk, a.box).empty());
    EXPECT_EQ(desk.sleptMs, 0u);
    EXPECT_EQ(main->cmbWord.items.size(), 1u);

    main->WMDrawClipboard();
    EXPECT_EQ(Posts(desk, a.box).size(), 4u);
    EXPECT_EQ(main->cmbWord.items, (std::vector<std::string>{"pear", "pear"}));
    EXPECT_FALSE(main->FClipboardTriggered);
}

// Here the notification arrives while the click is still in its copy. The outcome must be the same
// as with a late one: a single search with four posts, not eight, and two history entries.
TEST_F(SendTest, ClipboardWatchOnWithTheNotificationInsideTheCopy) {
    const FakeDict a = AddDict("Dict A");
    Create(IniWith({Record("Dict A")}, "DetectClipboardChange=1\r\n"));
    desk.onClipboardChanged = [&] { main->WMDrawClipboard(); };
    Search("pear");
    EXPECT_EQ(Posts(desk, a.box).size(), 4u);  // one search
    EXPECT_EQ(main->cmbWord.items, (std::vector<std::string>{"pear", "pear"}));
}

// The notification again comes inside the copy, but with the watch off the click does the sending
// itself. If the notification also searched, there would be eight posts and a second history
// entry.
TEST_F(SendTest, ClipboardWatchOffSearchesOnceAndTheNotificationDoesNothing) {
    const FakeDict a = AddDict("Dict A");
    Create(IniWith({Record("Dict A")}));
    desk.onClipboardChanged = [&] { main->WMDrawClipboard(); };
    Search("pear");
    EXPECT_EQ(Posts(desk, a.box).size(), 4u);
    EXPECT_EQ(main->cmbWord.items.size(), 1u);
}

// Fixes the order of the steps: history first, then the copy, then the sending. The error from the
// copy leaves btnSendClick before any dictionary is reached, and the history entry is not taken
// back.
TEST_F(SendTest, ClipboardThatCannotBeOpenedStopsBeforeSending) {
    const FakeDict a = AddDict("Dict A");
    Create(IniWith({Record("Dict A")}));
    main->WordTextChanged("w");
    desk.Fail(PortCall::SetClipboardText, 1);
    EXPECT_THROW(main->btnSendClick(), std::runtime_error);
    EXPECT_TRUE(Posts(desk, a.box).empty());
    EXPECT_EQ(main->cmbWord.items.size(), 1u);  // the history is already updated
}

// The stored handle is read when its destination's turn comes, not for the whole list beforehand,
// so Dict A already has its word when "12x" stops the run at Dict B. The button must be enabled on
// the way out through the exception too.
TEST_F(SendTest, NonNumericHandleStopsTheRunAndEnablesTheButton) {
    const FakeDict a = AddDict("Dict A");
    const FakeDict b = AddDict("Dict B", "DictFrame", "Edit", 0, 0);
    Create(IniWith({Record("Dict A"), Record("Dict B")}));
    main->IniData().Dictionaries.Items(1).SetHandle("12x");
    main->WordTextChanged("w");
    desk.ClearLog();
    EXPECT_THROW(main->btnSendClick(), std::runtime_error);
    EXPECT_EQ(Posts(desk, a.box).size(), 4u);
    EXPECT_TRUE(Posts(desk, b.box).empty());
    EXPECT_TRUE(main->btnSend.enabled);
    // Dict A's one (box found; joined to its input it is in front already) and no final step.
    EXPECT_EQ(desk.Calls(PortCall::SetForegroundWindow).size(), 1u);
}

struct FinalCase {
    bool dicAfterward;
    bool anyFound;
    bool firstDictInFront;
};

class SendFinalTest : public SendTest, public ::testing::WithParamInterface<FinalCase> {};

// Without a dictionary, a keeps its default value; the two cases that do so expect the saved
// window, so a.frame is not used as an expected value there. A request is asserted in each case,
// so the final step runs even if nothing was found.
TEST_P(SendFinalTest, FinalForeground) {
    const FinalCase& fc = GetParam();
    FakeDict a;
    if (fc.anyFound) a = AddDict("Dict A");
    FakeWindow editor;
    editor.title = "Editor";
    // A class of its own keeps the editor from being taken for the dictionary by the class
    // fallback when the dictionary is not running.
    editor.className = "EditorFrame";
    editor.rect = {0, 0, 100, 100};
    editor.thread = 99;
    const Wnd saved = desk.AddWindow(editor);
    Create(IniWith({Record("Dict A")},
                   std::string("ActivateDicAfterward=") + (fc.dicAfterward ? "1" : "0") + "\r\n"));
    desk.foreground = saved;
    Search("w");
    const auto fg = desk.Calls(PortCall::SetForegroundWindow);
    ASSERT_FALSE(fg.empty());
    EXPECT_EQ(fg.back().wnd, fc.firstDictInFront ? a.frame : saved);
    // Checked apart from the last request, because a request can be refused: the window must
    // really be in front.
    EXPECT_EQ(desk.foreground, fc.firstDictInFront ? a.frame : saved);
}

// The third case has ActivateDicAfterward on but no dictionary to activate, and falls back to the
// window that was in front before.
INSTANTIATE_TEST_SUITE_P(Final, SendFinalTest,
                         ::testing::Values(FinalCase{false, true, false},
                                           FinalCase{true, true, true},
                                           FinalCase{true, false, false},
                                           FinalCase{false, false, false}));

// Negative times must be cut to 0 before they become unsigned: as a 32-bit value, -1 would be
// 4294967295 ms, a wait of about 49 days.
TEST_F(SendTest, NegativeIntervalsWaitNothing) {
    AddDict("Dict A");
    Create(IniWith({Record("Dict A")}, "StartDelay=-1\r\nSendInterval=-5\r\n"));
    Search("w");
    EXPECT_EQ(desk.sleptMs, 0u);
}

}  // namespace
}  // namespace quorlin
