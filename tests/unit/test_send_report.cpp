// The receipts of a search: what each kind of destination leaves in the report, which
// destinations are listed, and the texts of the balloon and the result window.
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

#include "MainTestSupport.h"
#include "main/SendReport.h"

namespace quorlin {
namespace {

using testing_support::FakeDict;
using testing_support::IniWith;
using testing_support::MainFixture;
using testing_support::Record;

// Base of the report tests. Search types a word and presses the send button, so afterwards
// Report() holds the receipts of that search and the desk's log holds the calls it made. Create
// has to run first, because both helpers work on main.
class ReportTest : public MainFixture {
protected:
    void Search(const std::string& word) {
        main->WordTextChanged(word);
        // Cleared between typing and sending, so a test that counts calls after a second Search
        // sees the second one alone. AskedOncePerProcess relies on this when it expects a single
        // integrity question for the stored box.
        desk.ClearLog();
        main->btnSendClick();
    }
    const SendReport& Report() { return main->LastSendReport(); }
};

// One kind of destination: how the scene is set up, how it is changed after a first search has
// found and stored the box, and the outcome of the second search.
struct KindCase {
    // Becomes the suffix of the test's name, so it must be unique within the table and hold no
    // spaces.
    const char* name;
    // Runs between the two searches. The fixture, the desk and the dictionary come in as arguments
    // because the table is built before there is a fixture to capture.
    std::function<void(ReportTest&, FakeDesktop&, const FakeDict&)> change;
    SendOutcome expected;
};

class ReportKindTest : public ReportTest, public ::testing::WithParamInterface<KindCase> {};

// The first search must end in Received: that proves the box was found and read back before the
// scene changes, so the second outcome comes from the change alone. ReadBack changes nothing and
// shows that a repeated search ends the same way.
TEST_P(ReportKindTest, OutcomeOfTheDestination) {
    const FakeDict d = AddDict("Dict A");
    desk.Box(d.box);
    Create(IniWith({Record("Dict A")}));
    Search("first");
    ASSERT_EQ(Report().receipts.size(), 1u);
    EXPECT_EQ(Report().receipts[0].outcome, SendOutcome::Received);
    GetParam().change(*this, desk, d);
    Search("second");
    ASSERT_EQ(Report().receipts.size(), 1u);
    EXPECT_EQ(Report().receipts[0].caption, "Dict A");
    EXPECT_EQ(Report().receipts[0].outcome, GetParam().expected)
        << OutcomeText(Report().receipts[0].outcome);
}

// Several scenes end alike. Sent covers a box that was written to but whose text differs from the
// word or can't be read, and NoInput covers a failed attachment as well as a failed focus.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReportKindTest,
    ::testing::Values(
        KindCase{"ReadBack", [](ReportTest&, FakeDesktop&, const FakeDict&) {},
                 SendOutcome::Received},
        KindCase{"RewritesItsBox",
                 [](ReportTest&, FakeDesktop& desk, const FakeDict& d) {
                     // After Enter the box holds "[second]" instead of "second". The read-back no
                     // longer equals the word, so arrival isn't confirmed and the outcome is Sent.
                     desk.Box(d.box).onEnter = [](FakeBox& b) { b.text = "[" + b.text + "]"; };
                 },
                 SendOutcome::Sent},
        KindCase{"KeepsMoreThanTheWord",
                 [](ReportTest&, FakeDesktop& desk, const FakeDict& d) {
                     // The box ends up with "second (3)", which starts with the word but isn't
                     // equal to it. A comparison that accepted a matching start would report
                     // Received here.
                     desk.Box(d.box).onEnter = [](FakeBox& b) { b.text += " (3)"; };
                 },
                 SendOutcome::Sent},
        KindCase{"Unreadable",
                 [](ReportTest&, FakeDesktop& desk, const FakeDict& d) {
                     desk.Box(d.box).readable = false;
                 },
                 SendOutcome::Sent},
        KindCase{"Gone",
                 [](ReportTest&, FakeDesktop& desk, const FakeDict& d) {
                     desk.DestroyWindow(d.frame);
                 },
                 SendOutcome::NotFound},
        KindCase{"Hung",
                 [](ReportTest&, FakeDesktop& desk, const FakeDict& d) {
                     desk.hungThreads.insert(d.thread);
                 },
                 SendOutcome::NoAnswer},
        KindCase{"Elevated",
                 [](ReportTest&, FakeDesktop& desk, const FakeDict& d) {
                     // Both windows need the level. The second search works from the stored box
                     // and asks about the box, not the frame, as AskedOncePerProcess shows, so a
                     // raised frame alone would not be noticed.
                     desk.Window(d.frame).integrity = 0x3000;
                     desk.Window(d.box).integrity = 0x3000;
                 },
                 SendOutcome::Elevated},
        KindCase{"AttachFails",
                 [](ReportTest&, FakeDesktop& desk, const FakeDict&) {
                     // ForceBringToTop's own attachment comes first: every one fails.
                     desk.Fail(PortCall::AttachThreadInput, -1);
                 },
                 SendOutcome::NoInput},
        KindCase{"FocusFails",
                 [](ReportTest&, FakeDesktop& desk, const FakeDict&) {
                     desk.Fail(PortCall::SetFocus, 1);
                 },
                 SendOutcome::NoInput}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// The thread hangs before the first search, so there is no stored box to go by. The outcome must
// still be NoAnswer and not NotFound.
TEST_F(ReportTest, AHungDictionaryWhoseBoxWasNeverFoundHasNoAnswer) {
    const FakeDict d = AddDict("Dict A");
    desk.hungThreads.insert(d.thread);
    Create(IniWith({Record("Dict A")}));
    Search("word");
    EXPECT_EQ(Report().receipts.at(0).outcome, SendOutcome::NoAnswer);
    EXPECT_EQ(desk.responseWaitMs, kAnswerTimeoutMs);  // asked once
}

TEST_F(ReportTest, AnElevatedDictionaryGetsNothingPosted) {
    const FakeDict d = AddDict("Dict A");
    desk.Window(d.frame).integrity = 0x3000;  // the process: every window of it
    desk.Window(d.box).integrity = 0x3000;
    Create(IniWith({Record("Dict A")}));
    Search("word");
    EXPECT_EQ(Pastes(d.box), 0u);
    // Compares the second thread of each logged attachment with the dictionary's. Attachments to
    // other threads may still happen, and an empty log passes as well.
    for (const FakeCall& c : desk.Calls(PortCall::AttachThreadInput)) EXPECT_NE(c.b, d.thread);
    EXPECT_EQ(Report().receipts.at(0).outcome, SendOutcome::Elevated);
}

// The integrity level is a process's: the frame's answer serves a box of the same process, and
// a box of another process is asked about on its own. Each asking names the window's process.
struct IntegrityCase {
    const char* name;
    // True moves the box to thread 77, which the fake treats as a separate process, while the
    // frame keeps the dictionary's own thread.
    bool boxOfAnotherProcess;
    std::uint32_t boxIntegrity;
    SendOutcome expected;
    std::size_t asked;  // in the first search, which finds the box
};

class ReportIntegrityTest : public ReportTest,
                            public ::testing::WithParamInterface<IntegrityCase> {};

TEST_P(ReportIntegrityTest, AskedOncePerProcess) {
    const FakeDict d = AddDict("Dict A");
    desk.Box(d.box);
    if (GetParam().boxOfAnotherProcess) desk.Window(d.box).thread = 77;
    // The tabled level goes to the box and the frame keeps the one it has. In the
    // ElevatedBoxOfAnotherProcess row the frame therefore passes, and the box's own answer decides
    // the outcome.
    desk.Window(d.box).integrity = GetParam().boxIntegrity;
    Create(IniWith({Record("Dict A")}));
    Search("word");
    EXPECT_EQ(Report().receipts.at(0).outcome, GetParam().expected);
    const auto asked = desk.Calls(PortCall::RunsAtHigherIntegrity);
    ASSERT_EQ(asked.size(), GetParam().asked);
    EXPECT_EQ(asked[0].wnd, d.frame);
    EXPECT_EQ(asked[0].a, d.thread);  // a window's process is its thread's here
    if (asked.size() > 1) {
        EXPECT_EQ(asked[1].wnd, d.box);
        EXPECT_EQ(asked[1].a, 77u);
    }
    // The stored box: its own process only.
    Search("again");
    // Counts the second search alone. It holds for the ElevatedBoxOfAnotherProcess row too: the
    // box is stored although the first search ended in Elevated.
    ASSERT_EQ(desk.Calls(PortCall::RunsAtHigherIntegrity).size(), 1u);
    EXPECT_EQ(desk.Calls(PortCall::RunsAtHigherIntegrity)[0].wnd, d.box);
}

INSTANTIATE_TEST_SUITE_P(
    Processes, ReportIntegrityTest,
    ::testing::Values(IntegrityCase{"OneProcess", false, 0x2000, SendOutcome::Received, 1},
                      IntegrityCase{"BoxOfAnotherProcess", true, 0x2000, SendOutcome::Received, 2},
                      IntegrityCase{"ElevatedBoxOfAnotherProcess", true, 0x3000,
                                    SendOutcome::Elevated, 2}),
    [](const ::testing::TestParamInfo<IntegrityCase>& info) { return std::string(info.param.name); });

struct DdeCase {
    // Decides whether the dictionary's window exists. The DDE handler is registered in all rows,
    // so false tests a missing window and not a missing DDE server.
    bool serverThere;
    bool accepts;
    SendOutcome expected;
};

class ReportDdeTest : public ReportTest, public ::testing::WithParamInterface<DdeCase> {};

TEST_P(ReportDdeTest, OutcomeOfThePoke) {
    const std::string title = "Longman Dictionary of Contemporary English";
    FakeWindow l;
    l.title = title;
    l.className = "OM_MDIFrameWindow";
    l.rect = {0, 0, 200, 200};
    l.thread = 40;
    if (GetParam().serverThere) desk.AddWindow(l);
    const bool accepts = GetParam().accepts;
    // The key joins two names with a line break. The answer is captured by value, so the handler
    // doesn't depend on a local variable.
    desk.ddeServers["LDOCE\nSEARCH"] = [accepts](const std::string&, const std::string&) {
        return accepts;
    };
    Create(IniWith({Record(title, "", "", "OM_MDIFrameWindow")}));
    Search("word");
    ASSERT_EQ(Report().receipts.size(), 1u);
    EXPECT_EQ(Report().receipts[0].outcome, GetParam().expected);
}

// In the last row the handler would accept the poke, yet the outcome is NotFound: without the
// window the destination counts as missing, whatever its DDE server would say.
INSTANTIATE_TEST_SUITE_P(Pokes, ReportDdeTest,
                         ::testing::Values(DdeCase{true, true, SendOutcome::DdeSent},
                                           DdeCase{true, false, SendOutcome::DdeFailed},
                                           DdeCase{false, true, SendOutcome::NotFound}));

// The windows are added as A, B, C and the records listed as C, B, A, so the expected order can
// come from the list alone. With group 2 active the bit value 2 decides: 3 = 1 + 2 contains it for
// C and A, while B's 1 does not.
TEST_F(ReportTest, OnlyTheActiveGroupsDestinationsAreListedInListOrder) {
    AddDict("Dict A", "DictFrame", "Edit", 100, 100);
    AddDict("Dict B", "DictFrame", "Edit", 500, 100);
    AddDict("Dict C", "DictFrame", "Edit", 100, 400);
    // Group bits: Dict B in group 1 only, Dict C and Dict A in groups 1 and 2.
    Create(IniWith({Record("Dict C", "3"), Record("Dict B", "1"), Record("Dict A", "3")},
                   "ActiveGroup=2\r\n"));
    Search("word");
    std::vector<std::string> captions;
    for (const SendReceipt& r : Report().receipts) captions.push_back(r.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"Dict C", "Dict A"}));
    EXPECT_FALSE(Report().emptyGroup);
}

TEST_F(ReportTest, AGroupWithoutDestinationsShowsTheEmptyGroupBalloon) {
    Create(IniWith({}));  // group 0 and nothing in the list
    Search("word");
    EXPECT_TRUE(Report().ran);
    EXPECT_TRUE(Report().emptyGroup);
    EXPECT_TRUE(Report().receipts.empty());
    // The first entry is the empty text that hides an old balloon when a search starts; the notice
    // follows it.
    EXPECT_EQ(view.balloons, (std::vector<std::string>{"", "このグループには送信先の辞書がありません"}));
}

TEST_F(ReportTest, AGroupThatNoDestinationBelongsToIsEmpty) {
    AddDict("Dict A");
    // The record's bits are 1, so it belongs to group 1 while group 2 is active. The dictionary's
    // window is present, which shows that the balloon depends on the group and not on the window.
    Create(IniWith({Record("Dict A", "1")}, "ActiveGroup=2\r\n"));
    Search("word");
    EXPECT_TRUE(Report().emptyGroup);
    EXPECT_EQ(view.balloons.back(), "このグループには送信先の辞書がありません");
}

TEST_F(ReportTest, EachSearchHidesTheBalloonThenShowsTheUnreached) {
    AddDict("Dict A", "DictFrame", "Edit", 100, 100);
    Create(IniWith({Record("Dict A"), Record("Gone", "", "1", "GoneFrame")}));
    Search("word");
    EXPECT_EQ(view.balloons,
              (std::vector<std::string>{"", "2 件中 1 件の辞書に送信できませんでした: Gone（見つかりません）"}));
    EXPECT_EQ(view.resultRefreshes, 1);
    Search("word");
    // Two entries per search: indexes 0 and 1 come from the first, 2 and 3 from the second. An
    // empty index 2 means the old balloon is hidden before the new one appears.
    EXPECT_EQ(view.balloons.size(), 4u);
    EXPECT_EQ(view.balloons[2], "");
    EXPECT_EQ(view.resultRefreshes, 2);
}

TEST_F(ReportTest, NoBalloonWhenEveryDestinationWasReachedOrTheSettingIsOff) {
    AddDict("Dict A", "DictFrame", "Edit", 100, 100);
    Create(IniWith({Record("Dict A")}));
    Search("word");
    EXPECT_EQ(view.balloons, (std::vector<std::string>{""}));

    // The old main window goes before another is built on the same desk and view. The view
    // outlives it, so its balloons are emptied by hand, or the entry of the first half would be
    // counted again.
    main.reset();
    view.balloons.clear();
    Create(IniWith({Record("Gone", "", "1", "GoneFrame")}, "ReportUnreached=0\r\n"));
    Search("word");
    EXPECT_EQ(view.balloons, (std::vector<std::string>{""}));
    EXPECT_EQ(Report().receipts.at(0).outcome, SendOutcome::NotFound);  // still recorded
}

TEST_F(ReportTest, TheReceiptsStayWhenARecordStopsTheSearch) {
    desk.Box(AddDict("Dict A", "DictFrame", "Edit", 100, 100).box);
    Create(IniWith({Record("Dict A"), Record("Dict B")}));
    // "12x" isn't a number, so the search throws when it comes to the second record. The first
    // record has been sent to by then, and its receipt must survive.
    main->IniData().Dictionaries.Items(1).SetHandle("12x");
    main->WordTextChanged("word");
    EXPECT_THROW(main->btnSendClick(), std::runtime_error);
    ASSERT_EQ(Report().receipts.size(), 1u);
    EXPECT_EQ(Report().receipts[0].caption, "Dict A");
    EXPECT_EQ(Report().receipts[0].outcome, SendOutcome::Received);  // read back all the same
    // The exception must not leave the button disabled, or no further search could be started with
    // it.
    EXPECT_TRUE(main->btnSend.enabled);
}

// No dictionary waits for another's read-back: the boxes are read once the foreground is back.
TEST_F(ReportTest, TheBoxesAreReadBackAfterTheLastPassAndTheForegroundGivenBack) {
    const FakeDict a = AddDict("Dict A", "DictFrame", "Edit", 0, 0);
    const FakeDict b = AddDict("Dict B", "DictFrame", "Edit", 400, 0);
    desk.Box(a.box);
    desk.Box(b.box);
    Create(IniWith({Record("Dict A"), Record("Dict B")}));
    Search("word");
    // Positions in the log. The walk goes forward, so lastPost and lastForeground end at the
    // highest matching index, while firstRead starts past the end and std::min brings it down to
    // the lowest.
    std::size_t lastPost = 0, lastForeground = 0, firstRead = desk.log.size();
    for (std::size_t i = 0; i < desk.log.size(); ++i) {
        const FakeCall& c = desk.log[i];
        if (c.fn == PortCall::PostMessage && (c.wnd == a.box || c.wnd == b.box)) lastPost = i;
        if (c.fn == PortCall::SetForegroundWindow) lastForeground = i;
        if (c.fn == PortCall::ReadControlText) firstRead = std::min(firstRead, i);
    }
    // Without a read, firstRead would stay at the log's size and pass both comparisons below, so
    // the number of reads is checked as well.
    EXPECT_EQ(desk.Calls(PortCall::ReadControlText).size(), 2u);
    EXPECT_GT(firstRead, lastPost);
    EXPECT_GT(firstRead, lastForeground);
    EXPECT_EQ(Report().receipts.at(0).outcome, SendOutcome::Received);
    EXPECT_EQ(Report().receipts.at(1).outcome, SendOutcome::Received);
}

TEST_F(ReportTest, TheMenuItemOpensTheResultWindow) {
    Create();
    const MenuItemModel* item = main->FindMenuItem("mniSendResults");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->caption, "送信結果...");
    // No search has run in this test. The result window opens all the same, and opening it leaves
    // the report's ran flag false.
    EXPECT_TRUE(main->MenuCommand(item->id));
    EXPECT_EQ(view.resultShows, 1);
    EXPECT_FALSE(main->LastSendReport().ran);
}

// --- Texts ---------------------------------------------------------------------------------

SendReceipt Receipt(const std::string& caption, SendOutcome outcome) {
    SendReceipt r;
    r.caption = caption;
    r.outcome = outcome;
    return r;
}

struct SummaryCase {
    const char* name;
    SendReport report;
    std::string expected;
};

// Builds a report as a finished search leaves it. The NoSearchYet row uses a default SendReport
// instead, whose ran flag is not set.
SendReport Ran(std::vector<SendReceipt> receipts, bool emptyGroup = false) {
    SendReport r;
    r.ran = true;
    r.emptyGroup = emptyGroup;
    r.receipts = std::move(receipts);
    return r;
}

class SummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryTest, BalloonText) {
    EXPECT_EQ(UnreachedSummary(GetParam().report), GetParam().expected);
}

// In Several, B was reached by DDE and drops out, which leaves 4 of 5, joined in list order. In
// OneOfThree a plain Sent counts as reached, so LDOCE is the one named. An empty expected text
// means there is nothing to report, as in AllReached and NoSearchYet.
INSTANTIATE_TEST_SUITE_P(
    Texts, SummaryTest,
    ::testing::Values(
        SummaryCase{"OneOfThree",
                    Ran({Receipt("Dict A", SendOutcome::Received),
                         Receipt("LDOCE", SendOutcome::NoAnswer),
                         Receipt("Dict C", SendOutcome::Sent)}),
                    "3 件中 1 件の辞書に送信できませんでした: LDOCE（応答がありません）"},
        SummaryCase{"Several",
                    Ran({Receipt("A", SendOutcome::NotFound), Receipt("B", SendOutcome::DdeSent),
                         Receipt("C", SendOutcome::Elevated), Receipt("D", SendOutcome::NoInput),
                         Receipt("E", SendOutcome::DdeFailed)}),
                    "5 件中 4 件の辞書に送信できませんでした: A（見つかりません）、"
                    "C（管理者として実行中のため送信できません）、D（入力できません）、"
                    "E（DDE で送信できませんでした）"},
        SummaryCase{"AllReached",
                    Ran({Receipt("A", SendOutcome::Received), Receipt("B", SendOutcome::Sent),
                         Receipt("C", SendOutcome::DdeSent)}),
                    ""},
        SummaryCase{"EmptyGroup", Ran({}, true), "このグループには送信先の辞書がありません"},
        SummaryCase{"NoSearchYet", SendReport(), ""}),
    [](const ::testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.name); });

TEST(ResultRowsTest, ColumnsWithTheEarlyEnd) {
    // The two times go to different columns: 15 is the receipt's ms, while 12 is its waitedMs and
    // appears in the result text because endedEarly is set. The second receipt has a waitedMs of
    // 1000 but did not end early, so its result text shows no time.
    SendReceipt early = Receipt("Dict A", SendOutcome::Received);
    early.ms = 15;
    early.endedEarly = true;
    early.waitedMs = 12;
    SendReceipt full = Receipt("Dict B", SendOutcome::Sent);
    full.ms = 1003;
    full.waitedMs = 1000;
    const std::vector<SendResultRow> rows = ResultRows(Ran({early, full}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].dictionary, "Dict A");
    EXPECT_EQ(rows[0].result, "届きました（12 ms で次へ）");
    EXPECT_EQ(rows[0].ms, "15");
    EXPECT_EQ(rows[1].result, "送信しました");
    EXPECT_EQ(rows[1].ms, "1003");
}

}  // namespace
}  // namespace quorlin
