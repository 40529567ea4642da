// The window toolkit against the fake desktop, and the parts of the fake's own behaviour that
// the toolkit and the send sequence rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/WindowToolkit.h"
#include "port/fake/FakeDesktop.h"

namespace quorlin {
namespace {

// The default thread 2 differs from the desktop's calling thread, which is 1, so these windows
// belong to somebody else unless a test says otherwise.
FakeWindow TopLevel(const std::string& title, const std::string& cls, Rect rect,
                    ThreadId thread = 2) {
    FakeWindow w;
    w.title = title;
    w.className = cls;
    w.rect = rect;
    w.thread = thread;
    return w;
}

// The rectangle is in screen coordinates, like that of a top-level window, not relative to the
// parent: a child at the top left corner of a frame at 100,100 is given 100,100 as well.
FakeWindow Child(Wnd parent, const std::string& cls, Rect rect, ThreadId thread = 2) {
    FakeWindow w;
    w.parent = parent;
    w.className = cls;
    w.rect = rect;
    w.thread = thread;
    return w;
}

// --- The fake desktop ---------------------------------------------------------------------

TEST(FakeDesktop, SetFocusNeedsTheCurrentThreadOrAnAttachment) {
    FakeDesktop desk;
    Wnd frame = desk.AddWindow(TopLevel("Dic", "TDic", {0, 0, 100, 100}, 7));
    Wnd edit = desk.AddWindow(Child(frame, "Edit", {10, 10, 90, 30}, 7));

    EXPECT_EQ(desk.SetFocus(edit), 0u);
    EXPECT_EQ(desk.focus, 0u);
    // SetFocus returns 0 both when it is refused and when nothing had the focus before. The logged
    // result is what tells the two apart.
    EXPECT_FALSE(desk.Calls(PortCall::SetFocus).back().result);

    ASSERT_TRUE(desk.AttachThreadInput(desk.currentThread, 7, true));
    EXPECT_EQ(desk.SetFocus(edit), 0u);  // the previous focus, legitimately none
    EXPECT_TRUE(desk.Calls(PortCall::SetFocus).back().result);
    EXPECT_EQ(desk.focus, edit);

    // Attached the other way round works as well.
    ASSERT_TRUE(desk.AttachThreadInput(desk.currentThread, 7, false));
    // The pair was detached just above, so a second detach has nothing to undo and fails.
    EXPECT_FALSE(desk.AttachThreadInput(desk.currentThread, 7, false));
    ASSERT_TRUE(desk.AttachThreadInput(7, desk.currentThread, true));
    // With the join made in the other direction the focus moves again, and the return value is now
    // the previous holder, edit. The unknown handle that follows is refused and leaves the focus
    // on frame.
    EXPECT_EQ(desk.SetFocus(frame), edit);
    EXPECT_EQ(desk.SetFocus(0x9999), 0u);
    EXPECT_EQ(desk.focus, frame);

    // A thread cannot be joined to itself, and 0 is no thread.
    EXPECT_FALSE(desk.AttachThreadInput(3, 3, true));
    EXPECT_FALSE(desk.AttachThreadInput(0, 3, true));
}

TEST(FakeDesktop, WindowFromPointReturnsTheDeepestVisibleChild) {
    FakeDesktop desk;
    // Windows added later lie above earlier ones, so frame covers back where the two overlap.
    Wnd back = desk.AddWindow(TopLevel("Back", "TBack", {0, 0, 500, 500}));
    Wnd frame = desk.AddWindow(TopLevel("Dic", "TDic", {100, 100, 300, 300}));
    Wnd panel = desk.AddWindow(Child(frame, "Panel", {100, 100, 300, 200}));
    Wnd hidden = desk.AddWindow(Child(panel, "Hidden", {110, 110, 200, 150}));
    // The hidden window has the same rectangle as edit, so the point 150,120 lies in both and
    // visibility has to decide.
    desk.Window(hidden).visible = false;
    Wnd edit = desk.AddWindow(Child(panel, "Edit", {110, 110, 200, 150}));

    EXPECT_EQ(desk.WindowFromPoint({150, 120}), edit);
    EXPECT_EQ(desk.WindowFromPoint({250, 120}), panel);
    EXPECT_EQ(desk.WindowFromPoint({250, 250}), frame);
    EXPECT_EQ(desk.WindowFromPoint({300, 250}), back);  // right edge is outside
    EXPECT_EQ(desk.WindowFromPoint({600, 600}), 0u);
}

TEST(FakeDesktop, ForegroundAndBringToTopReorderTheTopLevelWindows) {
    FakeDesktop desk;
    Wnd a = desk.AddWindow(TopLevel("A", "T", {0, 0, 10, 10}));
    Wnd b = desk.AddWindow(TopLevel("B", "T", {0, 0, 10, 10}));
    Wnd bChild = desk.AddWindow(Child(b, "Edit", {0, 0, 5, 5}));
    Wnd c = desk.AddWindow(TopLevel("C", "T", {0, 0, 10, 10}));
    // The order runs from the topmost window down and holds top-level windows only; bChild does
    // not appear in it.
    EXPECT_EQ(desk.ZOrder(), (std::vector<Wnd>{c, b, a}));

    ASSERT_TRUE(desk.SetForegroundWindow(a));
    EXPECT_EQ(desk.foreground, a);
    EXPECT_EQ(desk.ZOrder(), (std::vector<Wnd>{a, c, b}));

    // A request for a child acts on its top-level window: b becomes the foreground window and
    // moves to the front of the order.
    ASSERT_TRUE(desk.SetForegroundWindow(bChild));
    EXPECT_EQ(desk.foreground, b);
    EXPECT_EQ(desk.ZOrder(), (std::vector<Wnd>{b, a, c}));

    // Z order and foreground are separate states. Here c rises to the front of the order while b
    // stays the foreground window.
    ASSERT_TRUE(desk.BringWindowToTop(c));
    EXPECT_EQ(desk.ZOrder(), (std::vector<Wnd>{c, b, a}));
    EXPECT_EQ(desk.foreground, b);

    EXPECT_FALSE(desk.SetForegroundWindow(0x9999));
    EXPECT_EQ(desk.foreground, b);

    // FindWindow takes the first match in Z order.
    Wnd t = 0;
    std::string cls = "T";
    // The null title leaves the class as the sole condition. All three windows have class T, and c
    // is the topmost after the calls above.
    t = desk.FindWindow(&cls, nullptr);
    EXPECT_EQ(t, c);
}

TEST(FakeDesktop, InjectedFailuresAreConsumedAndLogged) {
    FakeDesktop desk;
    Wnd a = desk.AddWindow(TopLevel("A", "T", {0, 0, 10, 10}));
    // The count 1 lets one post fail; the next goes through. Both appear in the log, told apart by
    // their result.
    desk.Fail(PortCall::PostMessage, 1);
    EXPECT_FALSE(desk.PostMessage(a, msg::WM_PASTE, 0, 0));
    EXPECT_TRUE(desk.PostMessage(a, msg::WM_PASTE, 1, -1));
    auto posts = desk.Calls(PortCall::PostMessage);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_FALSE(posts[0].result);
    EXPECT_TRUE(posts[1].result);
    EXPECT_EQ(posts[1].a, msg::WM_PASTE);
    EXPECT_EQ(posts[1].b, 1u);
    // The last argument, -1, is logged as an unsigned 64-bit value with its sign extended, so all
    // bits are set.
    EXPECT_EQ(posts[1].c, ~std::uint64_t{0});
}

TEST(FakeDesktop, AtomsAreCountedAndCaseInsensitive) {
    FakeDesktop desk;
    std::uint16_t a = desk.GlobalAddAtom("Word");
    // Windows gives string atoms values from 0xC000 up; 0 means failure.
    EXPECT_GE(a, 0xC000);
    EXPECT_EQ(desk.GlobalAddAtom("WORD"), a);
    // Two adds made a count of two, so the first delete leaves the atom alive and the second
    // removes it. The name keeps the spelling of the first add, "Word", although the second add
    // used capitals.
    desk.GlobalDeleteAtom(a);
    EXPECT_EQ(desk.GlobalGetAtomName(a), "Word");
    desk.GlobalDeleteAtom(a);
    EXPECT_EQ(desk.GlobalGetAtomName(a), "");
    // 255 bytes is the longest name an atom can have; 256 is refused with 0.
    EXPECT_EQ(desk.GlobalAddAtom(std::string(256, 'x')), 0);
    EXPECT_NE(desk.GlobalAddAtom(std::string(255, 'x')), 0);
}

TEST(FakeDesktop, ReplaceFileLeavesNoTemporaryFile) {
    FakeDesktop desk;
    std::string folder = ::testing::TempDir() + "fake_replace_file";
    ASSERT_TRUE(desk.CreateFolder(folder));
    ASSERT_TRUE(desk.IsFolderWritable(folder));
    std::string path = folder + "/a.ini";
    // The length is given because the text holds a zero byte: 3 + 1 + 3 = 7 bytes. The shorter
    // text written next must replace all of it and leave no tail behind.
    ASSERT_TRUE(desk.ReplaceFile(path, std::string("one\0two", 7)));
    ASSERT_TRUE(desk.ReplaceFile(path, "three"));
    std::string bytes;
    ASSERT_TRUE(desk.ReadFile(path, bytes));
    EXPECT_EQ(bytes, "three");
    EXPECT_FALSE(desk.ReadFile(folder + "/missing.ini", bytes));
    // Missing folders are not created on the way; the write fails.
    EXPECT_FALSE(desk.ReplaceFile(folder + "/no/such/folder/a.ini", "x"));
    EXPECT_FALSE(desk.FileExists(folder + "/no/such/folder/a.ini.tmp3"));
}

// --- GetTopLevelWindow ----------------------------------------------------------------------

TEST(GetTopLevelWindow, ClimbsParentsAndOwners) {
    FakeDesktop desk;
    Wnd frame = desk.AddWindow(TopLevel("Dic", "TDic", {0, 0, 100, 100}));
    Wnd panel = desk.AddWindow(Child(frame, "Panel", {0, 0, 100, 50}));
    Wnd edit = desk.AddWindow(Child(panel, "Edit", {0, 0, 100, 20}));
    FakeWindow popupSpec = TopLevel("Find", "TPopup", {10, 10, 50, 50});
    // The popup hangs on the frame by ownership, not as a child. From popupEdit the climb
    // therefore goes over a parent to popup and then over an owner to frame.
    popupSpec.owner = frame;
    Wnd popup = desk.AddWindow(popupSpec);
    Wnd popupEdit = desk.AddWindow(Child(popup, "Edit", {10, 10, 50, 20}));

    struct Case {
        Wnd from, expected;
    } cases[] = {{frame, frame}, {panel, frame}, {edit, frame},
                 {popup, frame}, {popupEdit, frame}, {0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetTopLevelWindow(desk, c.from), c.expected) << "from " << c.from;
    }
}

TEST(GetTopLevelWindow, StopsOnAnOwnerCycle) {
    FakeDesktop desk;
    Wnd a = desk.AddWindow(TopLevel("A", "T", {0, 0, 10, 10}));
    FakeWindow bSpec = TopLevel("B", "T", {0, 0, 10, 10});
    bSpec.owner = a;
    Wnd b = desk.AddWindow(bSpec);
    // The owner of a can be set only now, since b needs a's handle first. The result is the loop
    // a, b, a, which has no top.
    desk.Window(a).owner = b;
    Wnd top = GetTopLevelWindow(desk, a);
    // Either window is a fair answer in a loop. What matters is that the climb ends, with no more
    // than 64 GetParent calls.
    EXPECT_TRUE(top == a || top == b);
    EXPECT_LE(desk.Calls(PortCall::GetParent).size(), 64u);
}

// --- ForceBringToTop --------------------------------------------------------------------------

// The names of the calls that matter to ForceBringToTop, in order.
std::vector<PortCall> BringSteps(const FakeDesktop& desk) {
    std::vector<PortCall> steps;
    for (const FakeCall& call : desk.log) {
        // Other calls in the log, such as GetForegroundWindow, are passed over, so the expected
        // lists do not depend on how often the state is queried.
        if (call.fn == PortCall::SetForegroundWindow || call.fn == PortCall::AttachThreadInput ||
            call.fn == PortCall::GetForegroundLockTimeout || call.fn == PortCall::SetForegroundLockTimeout ||
            call.fn == PortCall::BringWindowToTop) {
            steps.push_back(call.fn);
        }
    }
    return steps;
}

// The plain request: made with the calling thread's input joined to the window's thread.
const std::vector<PortCall> kAsk{PortCall::AttachThreadInput, PortCall::SetForegroundWindow,
                                    PortCall::AttachThreadInput};

// The first list is taken by value, so appending to it leaves the caller's list, such as kAsk,
// unchanged.
std::vector<PortCall> Then(std::vector<PortCall> first,
                              const std::vector<PortCall>& next) {
    first.insert(first.end(), next.begin(), next.end());
    return first;
}

// The way round the foreground lock after the plain request it refused, without and with the
// join of the window's thread to the foreground thread.
const std::vector<PortCall> kLockedSteps =
    Then(kAsk, {PortCall::GetForegroundLockTimeout, PortCall::SetForegroundLockTimeout, PortCall::BringWindowToTop,
                PortCall::SetForegroundLockTimeout});
// The join encloses the change of the time-out: attach, read, set to 0, raise, put back, detach.
// These lists are built at run time in order of definition, so kAsk has to stay above the lists
// that copy it.
const std::vector<PortCall> kLockedJoinedSteps =
    Then(kAsk, {PortCall::AttachThreadInput, PortCall::GetForegroundLockTimeout, PortCall::SetForegroundLockTimeout,
                PortCall::BringWindowToTop, PortCall::SetForegroundLockTimeout, PortCall::AttachThreadInput});

// Without the foreground lock the plain request brings the window to the front: no join with
// the foreground thread, no change of the time-out, whoever is in front before. This thread's
// input is joined to the window's thread for the request only.
TEST(ForceBringToTop, WithoutTheLockThePlainRequestIsAllThatIsDone) {
    struct Case {
        const char* name;
        ThreadId frontThread;  // 0: no window in front
        ThreadId dicThread;
    };
    for (const Case& c : {Case{"front window of another thread", 5, 9},
                          Case{"front window of the dictionary's thread", 9, 9},
                          Case{"front window of the calling thread", 1, 9},
                          Case{"no window in front", 0, 9},
                          Case{"window of the calling thread", 5, 1}}) {
        SCOPED_TRACE(c.name);
        FakeDesktop desk;
        Wnd front = desk.AddWindow(
            TopLevel("Front", "T", {0, 0, 10, 10}, c.frontThread ? c.frontThread : 5));
        Wnd dic = desk.AddWindow(TopLevel("Dic", "T", {0, 0, 10, 10}, c.dicThread));
        desk.foreground = c.frontThread ? front : 0;
        // The dictionary was added last and would already be on top, so front is raised to give
        // the call something to do. The log is cleared afterwards because BringWindowToTop is one
        // of the steps compared.
        desk.BringWindowToTop(front);
        desk.ClearLog();

        EXPECT_TRUE(ForceBringToTop(desk, dic));
        // A window of the calling thread shares its input already, so the request is made without
        // any join.
        if (c.dicThread == desk.currentThread) {
            EXPECT_EQ(BringSteps(desk), std::vector<PortCall>{PortCall::SetForegroundWindow});
        } else {
            EXPECT_EQ(BringSteps(desk), kAsk);
            auto attach = desk.Calls(PortCall::AttachThreadInput);
            EXPECT_EQ(attach[0].a, 1u);  // the calling thread ...
            EXPECT_EQ(attach[0].b, 9u);  // ... to the dictionary's
            EXPECT_EQ(attach[0].c, 1u);
            // The third logged argument is 1 for attach and 0 for detach, so the join does not
            // outlast the request.
            EXPECT_EQ(attach[1].c, 0u);
        }
        EXPECT_EQ(desk.foreground, dic);
        EXPECT_EQ(desk.ZOrder().front(), dic);
        EXPECT_TRUE(desk.attached.empty());
        // 200000 is the time-out the fake desktop starts with; the plain request must not touch
        // it.
        EXPECT_EQ(desk.foregroundLockTimeout, 200000u);
    }
}

TEST(ForceBringToTop, WindowAlreadyInFrontIsLeftAsItIs) {
    for (bool locked : {false, true}) {
        FakeDesktop desk;
        desk.foregroundLock = locked;
        Wnd dic = desk.AddWindow(TopLevel("Dic", "T", {0, 0, 10, 10}, 9));
        desk.foreground = dic;
        desk.ClearLog();
        EXPECT_TRUE(ForceBringToTop(desk, dic));
        // No step is expected with or without the lock, and the call still reports success,
        // because the window is where it should be.
        EXPECT_EQ(BringSteps(desk), std::vector<PortCall>{});
        EXPECT_EQ(desk.foreground, dic);
    }
}

// Under the lock the plain request is refused; joined with the foreground thread, the
// dictionary's thread gets the window to the front all the same. A window of the foreground
// thread comes to the front at the plain request, as the calling thread's input is joined to it.
TEST(ForceBringToTop, UnderTheLockTheJoinBringsTheWindowToTheFront) {
    for (ThreadId dicThread : {9u, 5u}) {
        SCOPED_TRACE(dicThread);
        FakeDesktop desk;
        desk.foregroundLock = true;
        Wnd front = desk.AddWindow(TopLevel("Front", "T", {0, 0, 10, 10}, 5));
        Wnd dic = desk.AddWindow(TopLevel("Dic", "T", {0, 0, 10, 10}, dicThread));
        desk.foreground = front;
        desk.BringWindowToTop(front);
        desk.ClearLog();

        EXPECT_TRUE(ForceBringToTop(desk, dic));
        // With thread 9 the caller is joined to 9 while the foreground belongs to 5, so the plain
        // request is refused and the longer way follows. With thread 5 the join already reaches
        // the foreground thread, and the three plain steps are enough.
        if (dicThread == 9) {
            EXPECT_EQ(BringSteps(desk), kLockedJoinedSteps);
            EXPECT_FALSE(desk.Calls(PortCall::SetForegroundWindow)[0].result);
        } else {
            EXPECT_EQ(BringSteps(desk), kAsk);
        }
        EXPECT_EQ(desk.foreground, dic);
        EXPECT_EQ(desk.ZOrder().front(), dic);
        EXPECT_TRUE(desk.attached.empty());
    }
}

TEST(ForceBringToTop, WindowOfTheForegroundThreadAttachesNothing) {
    FakeDesktop desk;
    desk.foregroundLock = true;
    Wnd front = desk.AddWindow(TopLevel("Front", "T", {0, 0, 10, 10}, 5));
    Wnd dic = desk.AddWindow(TopLevel("Dic", "T", {0, 0, 10, 10}, 5));
    desk.foreground = front;
    desk.BringWindowToTop(front);
    // The value differs from the starting 200000, so the test can tell a time-out put back as it
    // was read from one set to a fixed number.
    desk.foregroundLockTimeout = 123456;
    // Under the lock the plain request would succeed here, since the caller is joined to thread 5,
    // which owns the foreground. The injected failure forces the way round the lock.
    desk.Fail(PortCall::SetForegroundWindow);
    desk.ClearLog();

    EXPECT_TRUE(ForceBringToTop(desk, dic));
    // Both windows belong to thread 5, so there is no second thread to join and the steps after
    // the plain request contain no attach.
    EXPECT_EQ(BringSteps(desk), kLockedSteps);
    auto sets = desk.Calls(PortCall::SetForegroundLockTimeout);
    // The time-out is set to 0 for the raise, and the second call puts back the value that was
    // read before.
    EXPECT_EQ(sets[0].a, 0u);
    EXPECT_EQ(sets[1].a, 123456u);
    EXPECT_EQ(desk.foregroundLockTimeout, 123456u);
    EXPECT_EQ(desk.ZOrder().front(), dic);
    EXPECT_EQ(desk.foreground, dic);
}

TEST(ForceBringToTop, AttachesTheTargetThreadToTheForegroundThreadAndAlwaysDetaches) {
    for (bool bringFails : {false, true}) {
        FakeDesktop desk;
        desk.foregroundLock = true;
        Wnd front = desk.AddWindow(TopLevel("Front", "T", {0, 0, 10, 10}, 5));
        Wnd dic = desk.AddWindow(TopLevel("Dic", "T", {0, 0, 10, 10}, 9));
        desk.foreground = front;
        // Failing the raise itself shows that the clean-up after it does not depend on its
        // success: the steps are the same in both runs, and only the return value and the
        // foreground window differ.
        if (bringFails) desk.Fail(PortCall::BringWindowToTop);
        desk.ClearLog();

        EXPECT_EQ(ForceBringToTop(desk, dic), !bringFails);
        EXPECT_EQ(BringSteps(desk), kLockedJoinedSteps);
        auto attach = desk.Calls(PortCall::AttachThreadInput);
        // The indexes below rely on this count, so it is asserted and not merely expected. Calls 0
        // and 1 join the caller to thread 9; calls 2 and 3 join thread 9 to the foreground thread
        // 5 and part them again.
        ASSERT_EQ(attach.size(), 4u);  // the plain request's two, then the join's
        EXPECT_EQ(attach[2].a, 9u);  // the target's thread, not the caller's
        EXPECT_EQ(attach[2].b, 5u);
        EXPECT_EQ(attach[2].c, 1u);
        EXPECT_EQ(attach[3].a, 9u);
        EXPECT_EQ(attach[3].b, 5u);
        EXPECT_EQ(attach[3].c, 0u);
        // Neither the join nor the changed time-out may stay behind, even when the raise failed,
        // as both would affect other programs.
        EXPECT_TRUE(desk.attached.empty());
        EXPECT_EQ(desk.foregroundLockTimeout, 200000u);
        EXPECT_EQ(desk.foreground, bringFails ? front : dic);
    }
}

// A request that seems to succeed while another window stays in front takes the way round the
// lock too: what counts is the window the system has in front afterwards.
TEST(ForceBringToTop, ChecksWhichWindowIsInFrontAfterThePlainRequest) {
    FakeDesktop desk;
    Wnd front = desk.AddWindow(TopLevel("Front", "T", {0, 0, 10, 10}, 5));
    Wnd dic = desk.AddWindow(TopLevel("Dic", "T", {0, 0, 10, 10}, 9));
    desk.foreground = front;
    // The lock is left off in this test, so it is the missing answer about the front window, not a
    // refusal, that leads past the plain request.
    desk.Fail(PortCall::GetForegroundWindow);  // the system reports no window in front
    desk.ClearLog();

    EXPECT_TRUE(ForceBringToTop(desk, dic));
    // Without a known foreground window there is no foreground thread to join, so the steps are
    // those without the second attach and detach.
    EXPECT_EQ(BringSteps(desk), kLockedSteps);
    EXPECT_TRUE(desk.attached.empty());
}

TEST(ForceBringToTop, LeavesTheTimeOutAloneWhenItCannotBeRead) {
    FakeDesktop desk;
    desk.foregroundLock = true;
    Wnd dic = desk.AddWindow(TopLevel("Dic", "T", {0, 0, 10, 10}));
    // The plain request has to fail first, or the time-out would never be asked for.
    desk.Fail(PortCall::SetForegroundWindow);
    desk.Fail(PortCall::GetForegroundLockTimeout);
    EXPECT_TRUE(ForceBringToTop(desk, dic));
    EXPECT_EQ(desk.Calls(PortCall::BringWindowToTop).size(), 1u);
    // A time-out that could not be read could not be put back either, so it is not changed. The
    // raise is still tried, once, and succeeds.
    EXPECT_TRUE(desk.Calls(PortCall::SetForegroundLockTimeout).empty());
    EXPECT_EQ(desk.foregroundLockTimeout, 200000u);
}

TEST(ForceBringToTop, HungTargetIsLeftAloneAndAHungForegroundIsNotJoined) {
    FakeDesktop desk;
    desk.foregroundLock = true;
    Wnd front = desk.AddWindow(TopLevel("Front", "T", {0, 0, 10, 10}, 5));
    Wnd dic = desk.AddWindow(TopLevel("Dic", "T", {0, 0, 10, 10}, 9));
    desk.foreground = front;

    // Thread 9 owns the target. The call gives up before any attach or request, because joining
    // input with a thread that does not answer can stall the caller too.
    desk.hungThreads = {9};
    desk.ClearLog();
    EXPECT_FALSE(ForceBringToTop(desk, dic));
    EXPECT_EQ(BringSteps(desk), std::vector<PortCall>{});

    // The first call took no step, so front is still the foreground window and the same desktop
    // serves again. Now the foreground thread 5 is the silent one: the target is raised all the
    // same, but without the join.
    desk.hungThreads = {5};
    desk.ClearLog();
    EXPECT_TRUE(ForceBringToTop(desk, dic));
    EXPECT_EQ(BringSteps(desk), kLockedSteps);
    EXPECT_TRUE(desk.HungWaits().empty());
}

// --- ResponseCheck -------------------------------------------------------------------------------

TEST(ResponseCheck, AsksOtherThreadsOnceWhenSilentAndNeverItsOwn) {
    FakeDesktop desk;
    Wnd own = desk.AddWindow(TopLevel("Own", "T", {0, 0, 10, 10}, desk.currentThread));
    Wnd healthy = desk.AddWindow(TopLevel("Healthy", "T", {0, 0, 10, 10}, 7));
    Wnd hung = desk.AddWindow(TopLevel("Hung", "T", {0, 0, 10, 10}, 8));
    Wnd hungChild = desk.AddWindow(Child(hung, "Edit", {0, 0, 5, 5}, 8));
    desk.hungThreads = {8};
    ResponseCheck answers(desk, 250);
    desk.ClearLog();

    // The rows share one ResponseCheck and one log, so their order matters and asked is a running
    // total, not a count for the row.
    struct Case {
        Wnd wnd;
        bool forgetFirst;
        bool expected;
        std::size_t asked;  // IsWindowResponsive calls so far
    } cases[] = {
        {own, false, true, 0},
        {healthy, false, true, 1},
        {healthy, false, true, 1},  // taken at its word ...
        {healthy, true, true, 2},   // ... until the answers are forgotten
        {hung, false, false, 3},
        {hungChild, true, false, 3},  // a silent thread stays remembered
        {0x9999, false, false, 3},
        {0, false, false, 3},
    };
    for (const Case& c : cases) {
        // Forgetting drops good answers but not silent ones. Healthy is asked again, which takes
        // the total from 1 to 2, while hungChild, on the same thread 8 as hung, is refused without
        // a new question and the total stays at 3.
        if (c.forgetFirst) answers.ForgetAnswers();
        EXPECT_EQ(answers.Answers(c.wnd), c.expected) << c.wnd;
        EXPECT_EQ(desk.Calls(PortCall::IsWindowResponsive).size(), c.asked) << c.wnd;
    }
    // The first logged argument is the waiting time handed to the constructor.
    EXPECT_EQ(desk.Calls(PortCall::IsWindowResponsive)[0].a, 250u);
    EXPECT_EQ(desk.responseWaitMs, 250u);
}

TEST(ResponseCheck, AsksForAWindowsThreadOnceAndAgainForOneThatIsNotThere) {
    FakeDesktop desk;
    Wnd dic = desk.AddWindow(TopLevel("Dic", "T", {0, 0, 10, 10}, 7));
    ResponseCheck answers(desk);
    desk.ClearLog();
    EXPECT_TRUE(answers.Answers(dic));
    answers.ForgetAnswers();  // forgets the answers, not the threads
    EXPECT_TRUE(answers.Answers(dic));
    EXPECT_EQ(answers.ThreadOf(dic), 7u);
    // Three uses of the window needed one thread lookup, while the two Answers calls, with the
    // answers forgotten between them, needed two questions.
    EXPECT_EQ(desk.Calls(PortCall::GetWindowThreadId).size(), 1u);
    EXPECT_EQ(desk.Calls(PortCall::IsWindowResponsive).size(), 2u);

    EXPECT_EQ(answers.ThreadOf(0x9999), 0u);
    EXPECT_EQ(answers.ThreadOf(0x9999), 0u);
    // A lookup that finds no thread is not remembered, so the two calls for the unknown handle add
    // two to the earlier one.
    EXPECT_EQ(desk.Calls(PortCall::GetWindowThreadId).size(), 3u);
}

// --- ClickCaption --------------------------------------------------------------------------------

TEST(ClickCaption, RestoresAMinimisedWindowAndClicksTheMiddleOfTheNormalCaption) {
    FakeDesktop desk;
    FakeWindow minimised = TopLevel("Dic", "T", {-32000, -32000, -31840, -31970});
    // The click point comes from this rectangle, not from the off-screen one of the minimised
    // window. Half of 301 is 150 and half of the caption height 19 is 9, both rounded down, so the
    // point is 100 + 150 = 250 and 200 + 9 = 209.
    minimised.normalRect = {100, 200, 401, 500};  // 301 pixels wide
    minimised.iconic = true;
    Wnd dic = desk.AddWindow(minimised);
    desk.captionHeight = 19;
    // The starting position is one the click never uses, so the final move back to it can be
    // recognised.
    desk.cursor = {7, 8};
    desk.ClearLog();

    ClickCaption(desk, dic);

    EXPECT_FALSE(desk.Window(dic).iconic);
    auto shows = desk.Calls(PortCall::ShowWindow);
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].a, static_cast<std::uint64_t>(sw::RESTORE));

    std::vector<std::string> steps;
    for (const FakeCall& call : desk.log) {
        if (call.fn == PortCall::SetCursorPos) {
            // The log holds unsigned 64-bit values, so coordinates are cast back to 32-bit signed
            // numbers before they are printed.
            steps.push_back("to " + std::to_string(static_cast<std::int32_t>(call.a)) + "," +
                            std::to_string(static_cast<std::int32_t>(call.b)));
        } else if (call.fn == PortCall::MouseEvent) {
            const std::string at = " " + std::to_string(static_cast<std::int32_t>(call.b)) + "," +
                                   std::to_string(static_cast<std::int32_t>(call.c));
            steps.push_back((call.a == input::MOUSEEVENTF_MIDDLEDOWN ? "down"
                             : call.a == input::MOUSEEVENTF_MIDDLEUP ? "up"
                             : call.a == 0                          ? "move"
                                                                    : "other") +
                            at);
        }
    }
    // Each click carries its point; the way back is queued behind them.
    EXPECT_EQ(steps, (std::vector<std::string>{"to 250,209", "down 250,209", "up 250,209",
                                               "down 250,209", "up 250,209", "move 7,8"}));
    EXPECT_EQ(desk.cursor, (Point{7, 8}));
}

TEST(ClickCaption, LeavesAWindowThatIsNotMinimisedAsItIs) {
    FakeDesktop desk;
    Wnd dic = desk.AddWindow(TopLevel("Dic", "T", {0, 0, 200, 100}));
    ClickCaption(desk, dic);
    EXPECT_TRUE(desk.Calls(PortCall::ShowWindow).empty());
    // Two clicks of the middle button make four events, and the move back to the old cursor
    // position is the fifth.
    EXPECT_EQ(desk.Calls(PortCall::MouseEvent).size(), 5u);
}

TEST(ClickCaption, DoesNotClickWithoutThePlacement) {
    FakeDesktop desk;
    // An unknown window has no placement to compute a point from. The cursor must not move either,
    // or it would be left somewhere without a way back.
    ClickCaption(desk, 0x9999);
    EXPECT_TRUE(desk.Calls(PortCall::MouseEvent).empty());
    EXPECT_TRUE(desk.Calls(PortCall::SetCursorPos).empty());
}

// --- GetWindowsKind ----------------------------------------------------------------------------

TEST(GetWindowsKind, VersionTable) {
    using K = TWindowsKind;
    // The version is platform, major, minor. On platform 1, version 4 splits at minor 10 and a
    // higher major counts as wkWin98; on platform 2, major 4 is wkWinNT4 and 5 or more is
    // wkWin2000. Lower majors, other platforms and a failed query give wkOther, whatever version
    // comes with it.
    struct Case {
        bool ok;
        OsVersion version;
        TWindowsKind expected;
    } cases[] = {
        {true, {1, 4, 0}, K::wkWin95},    {true, {1, 4, 10}, K::wkWin98},  {true, {1, 4, 90}, K::wkWin98},
        {true, {1, 5, 0}, K::wkWin98},    {true, {1, 3, 95}, K::wkOther},  {true, {2, 3, 51}, K::wkOther},
        {true, {2, 4, 0}, K::wkWinNT4},   {true, {2, 5, 0}, K::wkWin2000}, {true, {2, 6, 1}, K::wkWin2000},
        {true, {2, 10, 0}, K::wkWin2000}, {true, {0, 4, 0}, K::wkOther},   {true, {3, 10, 0}, K::wkOther},
        {false, {2, 10, 0}, K::wkOther},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowsKindOf(c.ok, c.version), c.expected)
            << c.ok << " " << c.version.platform << " " << c.version.major << "."
            << c.version.minor;
        // The same row is run once more through the desktop, to cover the query and its failure as
        // well as the table itself.
        FakeDesktop desk;
        desk.version = c.version;
        desk.versionQueryFails = !c.ok;
        EXPECT_EQ(GetWindowsKind(desk), c.expected);
    }
}

// --- FindTargetControl -------------------------------------------------------------------------

struct DictionaryScene {
    FakeDesktop desk;
    Wnd other = 0, frame = 0, edit = 0;
    DictionaryScene() {
        // The default offset 20,35 from the frame's corner 100,100 gives the point 120,135, which
        // lies inside the edit box at 110,130 to 300,150. An offset of 20,5 gives 120,105 and
        // lands on the panel.
        frame = desk.AddWindow(TopLevel("辞書 - Dic", "TDicFrame", {100, 100, 400, 400}, 4));
        desk.AddWindow(Child(frame, "TPanel", {100, 100, 400, 120}, 4));
        edit = desk.AddWindow(Child(frame, "TEdit", {110, 130, 300, 150}, 4));
        // Added last, this window lies on top and covers the whole frame. The box can be found at
        // its point only after the frame has been raised.
        other = desk.AddWindow(TopLevel("Other", "TOther", {0, 0, 1000, 1000}, 3));
        desk.foreground = other;
        desk.ClearLog();
    }
    Wnd Find(bool fallback, const std::string& caption, std::int32_t dx = 20,
             std::int32_t dy = 35, const std::string& control = "TEdit") {
        return FindTargetControl(desk, fallback, caption, "TDicFrame", control, dx, dy);
    }
};

TEST(FindTargetControl, FindsTheBoxByExactTitleAndBringsTheWindowUp) {
    DictionaryScene s;
    EXPECT_EQ(s.Find(false, "辞書 - Dic"), s.edit);
    EXPECT_EQ(s.desk.ZOrder().front(), s.frame);
    // The other window covered the spot before the dictionary came to the top.
    auto points = s.desk.Calls(PortCall::WindowFromPoint);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].a, 120u);
    EXPECT_EQ(points[0].b, 135u);
}

TEST(FindTargetControl, ClassFallbackOnlyWhenAsked) {
    {
        DictionaryScene s;
        EXPECT_EQ(s.Find(false, "辞書 - Dic (2)"), 0u);
        EXPECT_EQ(s.desk.Calls(PortCall::FindWindow).size(), 1u);  // FrameClass never looked at
        // Without a match nothing may be raised, so the other window keeps its place on top.
        EXPECT_TRUE(s.desk.Calls(PortCall::BringWindowToTop).empty());
        EXPECT_EQ(s.desk.ZOrder().front(), s.other);
    }
    {
        DictionaryScene s;
        EXPECT_EQ(s.Find(true, "辞書 - Dic (2)"), s.edit);
        auto finds = s.desk.Calls(PortCall::FindWindow);
        ASSERT_EQ(finds.size(), 2u);
        // The second search passes the class and no title; the log shows the class, a line break
        // and then an empty title.
        EXPECT_EQ(finds[1].text, "TDicFrame\n");
    }
    {
        DictionaryScene s;
        // With the frame gone both searches fail, and neither a raise nor a look at the screen may
        // follow.
        s.desk.DestroyWindow(s.frame);
        EXPECT_EQ(s.Find(true, "辞書 - Dic"), 0u);
        EXPECT_TRUE(s.desk.Calls(PortCall::BringWindowToTop).empty());
        EXPECT_TRUE(s.desk.Calls(PortCall::WindowFromPoint).empty());
    }
}

TEST(FindTargetControl, PointOnAnotherClassFindsNothingButTheWindowIsBroughtUp) {
    // The frame's corner is 100,100, so the offset 2000,2000 points to 2100,2100, outside every
    // window. Adding 100 to 0x7FFFFFFF passes the 32-bit range; the result has to be no box, not a
    // wrapped point that might hit one.
    struct Case {
        const char* name;
        std::int32_t dx, dy;
        std::string control;
        bool coverWithTopmost;
    } cases[] = {
        {"panel at the spot", 20, 5, "TEdit", false},
        {"layout changed", 20, 35, "TRichEdit", false},
        {"always-on-top window over the spot", 20, 35, "TEdit", true},
        {"outside every window", 2000, 2000, "TEdit", false},
        {"offset beyond the coordinate range", 0x7FFFFFFF, 35, "TEdit", false},
    };
    for (const Case& c : cases) {
        DictionaryScene s;
        if (c.coverWithTopmost) {
            Wnd cover = s.desk.AddWindow(TopLevel("Cover", "TCover", {110, 130, 200, 200}, 6));
            // A topmost window stays above the frame even after the frame is raised. It covers
            // 110,130 to 200,200 and so the point 120,135.
            s.desk.SetTopmost(cover, true);
        }
        EXPECT_EQ(s.Find(false, "辞書 - Dic", c.dx, c.dy, c.control), 0u) << c.name;
        // The frame is raised before the point is examined, so it is in front even when the search
        // returns 0.
        EXPECT_EQ(s.desk.foreground, s.frame) << c.name;
    }
}

// --- StoredBoxMatches ------------------------------------------------------------------------------

TEST(StoredBoxMatches, Table) {
    DictionaryScene s;
    // This box has the right class and the right frame, so what rules it out later is its
    // destruction alone.
    Wnd gone = s.desk.AddWindow(Child(s.frame, "TEdit", {0, 0, 1, 1}, 4));
    s.desk.DestroyWindow(gone);
    // The control class must match, and so must either the title or the class of the frame. A
    // destroyed window reads as empty texts, which would equal an empty record, so the handle
    // itself has to be checked as well.
    struct Case {
        const char* name;
        Wnd box;
        std::string control, caption, frameClass;
        bool expected;
    } cases[] = {
        {"title and class match", s.edit, "TEdit", "辞書 - Dic", "TDicFrame", true},
        {"only the title matches", s.edit, "TEdit", "辞書 - Dic", "TOtherFrame", true},
        {"only the frame class matches", s.edit, "TEdit", "Renamed", "TDicFrame", true},
        {"neither title nor frame class", s.edit, "TEdit", "Renamed", "TOtherFrame", false},
        {"another control class", s.edit, "TRichEdit", "辞書 - Dic", "TDicFrame", false},
        {"a destroyed window", gone, "TEdit", "辞書 - Dic", "TDicFrame", false},
        {"a destroyed window, for a record without class or title", gone, "", "", "", false},
        {"no handle", 0, "", "", "", false},
        {"the title compares case-sensitively", s.edit, "TEdit", "辞書 - dic", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoredBoxMatches(s.desk, c.box, c.control, c.caption, c.frameClass), c.expected)
            << c.name;
}

// --- Caption and class name -----------------------------------------------------------------------

TEST(WindowTexts, CutTo255Bytes) {
    FakeDesktop desk;
    // Byte 255 would be the first half of a double-byte character, so the cut falls back to 254
    // bytes. The class name below is plain ASCII and keeps the full 255.
    const std::string longTitle = std::string(254, 'a') + "表題";  // 258 bytes
    Wnd w = desk.AddWindow(TopLevel(longTitle, std::string(300, 'C'), {0, 0, 10, 10}));
    Wnd shortOne = desk.AddWindow(TopLevel("検索", "TEdit", {0, 0, 10, 10}));

    // As the adapter reads it: a double-byte character the 255-byte bound cuts in two is
    // left out whole.
    EXPECT_EQ(GetWindowCaption(desk, w), std::string(254, 'a'));
    EXPECT_EQ(desk.GetWindowText(w, 255), std::string(254, 'a'));
    EXPECT_EQ(GetWindowClassName(desk, w), std::string(255, 'C'));
    EXPECT_EQ(GetWindowCaption(desk, shortOne), "検索");
    EXPECT_EQ(GetWindowClassName(desk, shortOne), "TEdit");
    // An unknown handle gives an empty text, the same as a window without a title, so callers
    // cannot tell the two apart by the text.
    EXPECT_EQ(GetWindowCaption(desk, 0x9999), "");
    EXPECT_EQ(GetWindowClassName(desk, 0x9999), "");
    // The bound must reach the desktop with every read, including those for the unknown handle,
    // and not be applied to the text afterwards.
    for (const FakeCall& call : desk.log) EXPECT_EQ(call.a, 255u) << call.fn;
}

}  // namespace
}  // namespace quorlin
