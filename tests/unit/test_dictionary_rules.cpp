// The rules for single dictionaries inside the send sequence.
#include <gtest/gtest.h>

#include "MainTestSupport.h"

namespace quorlin {
namespace {

using testing_support::FakeDict;
using testing_support::IniWith;
using testing_support::MainFixture;
using testing_support::Record;

// Each test sends one word to faked dictionary windows and reads from the fake desktop's log what
// each of them received: posted messages, DDE pokes, clicks, focus changes and waits. The usual
// order is to add the windows, create the program from settings text that lists the matching
// records, and then call Search, which empties the log just before the send. The title of a
// dictionary, for one of them together with its frame class, decides which special rule applies;
// the others get select, paste and Enter. Settings switch the rules off one by one.
constexpr std::uint32_t kScan = 0x1C;
constexpr std::uint32_t kSlashScan = 0x35;
// These titles serve both as window title and as caption in the record, so that the destination is
// found and its rule applies.
const std::string kLongman = "Longman Dictionary of Contemporary English Fifth Edition";
const std::string kCobuild = "Collins COBUILD E-Dict AND CompLex 3";
const std::string kPdic = "Personal Dictionary for Win32";
const std::string kSrd = "ランダムハウス英語辞典 第2版";

// The messages posted to one window, as (message, wParam, lParam) triples.
std::vector<std::vector<std::uint64_t>> PostsTo(const FakeDesktop& desk, Wnd wnd) {
    // The tests compare whole lists, so the order of the posts counts as well as their content.
    std::vector<std::vector<std::uint64_t>> out;
    for (const FakeCall& c : desk.Calls(PortCall::PostMessage))
        if (c.wnd == wnd) out.push_back({c.a, c.b, c.c});
    return out;
}

// EM_SETSEL from 0 to -1 selects the whole text, so the paste that follows replaces what was in
// the box.
const std::vector<std::uint64_t> kSelect{msg::EM_SETSEL, 0, ~std::uint64_t(0)};
const std::vector<std::uint64_t> kPaste{msg::WM_PASTE, 0, 0};
// Bits 16 to 23 of lParam carry the scan code, so 0x35 becomes 0x350000.
const std::vector<std::uint64_t> kSlash{msg::WM_CHAR, 0x2F, kSlashScan << 16};
const std::vector<std::uint64_t> kDown{msg::WM_KEYDOWN, vk::RETURN, kScan << 16};
// A key release also has bits 30 and 31 set, for "was down before" and "is being released":
// 0x1C0000 + 0xC0000000 is 0xC01C0000.
const std::vector<std::uint64_t> kUp{msg::WM_KEYUP, vk::RETURN, (kScan << 16) + 0xC0000000u};

class RulesTest : public MainFixture {
protected:
    void SetUp() override {
        MainFixture::SetUp();
        // The slash needs its own scan code here, because kSlash expects exactly this value in
        // lParam.
        desk.scanCodes[0x2F] = kSlashScan;
        // The fake server accepts every poke and records its two texts, so a test can see what was
        // sent and that the connection worked.
        desk.ddeServers["LDOCE\nSEARCH"] = [this](const std::string& item, const std::string& data) {
            pokes.push_back(item);
            pokeData.push_back(data);
            return true;
        };
    }
    // The word is set before the log and the sleep counter are cleared, so only what the send
    // button causes is counted. The poke lists are not cleared here, which is enough as long as a
    // test searches once.
    void Search(const std::string& word) {
        main->WordTextChanged(word);
        desk.ClearLog();
        desk.sleptMs = 0;
        main->btnSendClick();
    }
    std::vector<std::string> pokes, pokeData;
};

// --- The DDE request ---------------------------------------------------------------------

TEST_F(RulesTest, LongmanGetsAPokeInsteadOfThePaste) {
    const FakeDict ldoce = AddDict(kLongman, "OM_MDIFrameWindow");
    Create(IniWith({Record(kLongman, "", "", "OM_MDIFrameWindow")}, "SendInterval=500\r\n"));
    Search("take");
    EXPECT_EQ(pokes, std::vector<std::string>{"take"});
    // The word travels as the item name of the poke; the data part stays empty.
    EXPECT_EQ(pokeData, std::vector<std::string>{""});
    const auto dde = desk.Calls(PortCall::DdePoke);
    ASSERT_EQ(dde.size(), 1u);
    EXPECT_EQ(dde[0].a, 30000u);
    EXPECT_TRUE(PostsTo(desk, ldoce.box).empty());
    // An interval of 500 is set, yet a destination served by a poke adds no wait.
    EXPECT_EQ(desk.sleptMs, 0u);
    // Brought forward, with the caption clicked on NT 5 and later.
    bool broughtUp = false;
    // Either call will do for bringing the frame forward, so one hit in the two lists is enough.
    for (PortCall fn : {PortCall::SetForegroundWindow, PortCall::BringWindowToTop})
        for (const FakeCall& c : desk.Calls(fn)) broughtUp |= c.wnd == ldoce.frame;
    EXPECT_TRUE(broughtUp);
    EXPECT_EQ(desk.Calls(PortCall::MouseEvent).size(), 5u);  // two clicks and the way back
}

TEST_F(RulesTest, LongmanWithoutActivationStillPokesButDoesNotBringForward) {
    AddDict(kLongman, "OM_MDIFrameWindow");
    Create(IniWith({Record(kLongman, "", "", "OM_MDIFrameWindow")},
                   "ActivateAppBeforeSending=0\r\n"));
    Search("take");
    EXPECT_EQ(pokes.size(), 1u);
    EXPECT_TRUE(desk.Calls(PortCall::MouseEvent).empty());
    // The program may still raise its own window; a call for the dictionary's frame would fail
    // here.
    for (const FakeCall& c : desk.Calls(PortCall::BringWindowToTop)) EXPECT_EQ(c.wnd, view.handle);
}

// The title alone does not select the DDE rule. With another frame class the window gets the
// ordinary four messages.
TEST_F(RulesTest, LongmanTitleWithAnotherFrameClassTakesThePastePath) {
    const FakeDict d = AddDict(kLongman, "SomeOtherFrame");
    Create(IniWith({Record(kLongman, "", "", "SomeOtherFrame")}));
    Search("take");
    EXPECT_TRUE(pokes.empty());
    EXPECT_EQ(PostsTo(desk, d.box), (std::vector<std::vector<std::uint64_t>>{kSelect, kPaste,
                                                                             kDown, kUp}));
}

TEST_F(RulesTest, LongmanNotRunningCostsNothing) {
    const FakeDict next = AddDict("Dict B");
    Create(IniWith({Record(kLongman, "", "", "OM_MDIFrameWindow"), Record("Dict B")},
                   "SendInterval=200\r\nActivateDicAfterward=1\r\n"));
    Search("take");
    EXPECT_TRUE(pokes.empty());
    EXPECT_TRUE(desk.Calls(PortCall::DdePoke).empty());
    // One interval for the dictionary that is running; the missing one adds neither a wait nor a
    // connection attempt.
    EXPECT_EQ(desk.sleptMs, 200u);
    // The next destination served becomes the first box.
    EXPECT_EQ(desk.foreground, next.frame);
}

TEST_F(RulesTest, LongmanServerThatRefusesDoesNotStopTheRun) {
    AddDict(kLongman, "OM_MDIFrameWindow");
    const FakeDict next = AddDict("Dict B", "DictFrame", "Edit", 0, 0);
    // The server is registered in SetUp, so it has to be removed before the search.
    desk.ddeServers.clear();  // the connection fails
    Create(IniWith({Record(kLongman, "", "", "OM_MDIFrameWindow"), Record("Dict B")}));
    Search("take");
    // Four posts are the complete ordinary sequence: select, paste, Enter down and Enter up.
    EXPECT_EQ(PostsTo(desk, next.box).size(), 4u);
}

// --- The doubled word --------------------------------------------------------------------

struct CobuildCase {
    const char* name;
    std::string title;
    std::string settings;
    bool doubled;
};

class CobuildTest : public RulesTest, public ::testing::WithParamInterface<CobuildCase> {};

// When doubled, the box receives the word, a typed slash and the word again, so "run" is looked up
// as "run/run". That needs both parts of the title, the switch, which is on when the settings do
// not mention it, and activation before sending. Each of the last three cases takes away just one
// of these.
TEST_P(CobuildTest, DoubledWordOnlyWhenEveryConditionHolds) {
    const CobuildCase& cc = GetParam();
    const FakeDict d = AddDict(cc.title);
    Create(IniWith({Record(cc.title)}, cc.settings));
    Search("run");
    const std::vector<std::vector<std::uint64_t>> expected =
        cc.doubled ? std::vector<std::vector<std::uint64_t>>{kSelect, kPaste, kSlash, kPaste,
                                                             kDown, kUp}
                   : std::vector<std::vector<std::uint64_t>>{kSelect, kPaste, kDown, kUp};
    EXPECT_EQ(PostsTo(desk, d.box), expected);
}

// The lambda turns the case name into part of the test name, so names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cobuild, CobuildTest,
    ::testing::Values(CobuildCase{"both_texts", kCobuild, "", true},
                      CobuildCase{"without_complex", "Collins COBUILD E-Dict", "", false},
                      CobuildCase{"switch_off", kCobuild, "AddSlashForCobuildEdict=0\r\n", false},
                      CobuildCase{"no_activation", kCobuild, "ActivateAppBeforeSending=0\r\n",
                                  false}),
    [](const ::testing::TestParamInfo<CobuildCase>& info) { return std::string(info.param.name); });

// --- No Enter ---------------------------------------------------------------------------

TEST_F(RulesTest, PdicGetsNoEnterButThePasteAndTheWait) {
    const FakeDict d = AddDict(kPdic);
    Create(IniWith({Record(kPdic)}, "SendInterval=300\r\n"));
    Search("run");
    EXPECT_EQ(PostsTo(desk, d.box), (std::vector<std::vector<std::uint64_t>>{kSelect, kPaste}));
    EXPECT_EQ(desk.sleptMs, 300u);
}

// The setting for the first dictionary must not bring Enter back as a simulated key press, and the
// two remaining posts are select and paste.
TEST_F(RulesTest, PdicAtPositionZeroGetsNoKeyPressEither) {
    const FakeDict d = AddDict(kPdic);
    Create(IniWith({Record(kPdic)}, "ChangeEnterFor1stDic=1\r\n"));
    Search("run");
    EXPECT_TRUE(desk.Calls(PortCall::KeybdEvent).empty());
    EXPECT_EQ(PostsTo(desk, d.box).size(), 2u);
}

TEST_F(RulesTest, PdicGetsEnterWhenTheSwitchIsOff) {
    const FakeDict d = AddDict(kPdic);
    Create(IniWith({Record(kPdic)}, "NoEnterToPDIC=0\r\n"));
    Search("run");
    EXPECT_EQ(PostsTo(desk, d.box).size(), 4u);
}

// --- Random House ------------------------------------------------------------------------

class SrdTest : public RulesTest {
protected:
    // The dictionary with its result view and text, and the box it pops up during the wait.
    void SetUpSrd() {
        // The text control is a grandchild of the frame, inside the view, and all three windows
        // carry the same thread.
        srd = AddDict(kSrd);
        FakeWindow v;
        v.parent = srd.frame;
        v.className = "AfxFrameOrView40";
        v.rect = {300, 260, 600, 400};
        v.thread = srd.thread;
        // AddWindow hands out the handle, so the view must be added before the text control that
        // names it as parent.
        view40 = desk.AddWindow(v);
        FakeWindow e;
        e.parent = view40;
        e.className = "RICHEDIT";
        e.rect = {300, 260, 600, 400};
        e.thread = srd.thread;
        richEdit = desk.AddWindow(e);
    }
    // With the defaults this is a box that the rule closes: owned by the given window, without
    // title, of the standard dialog class and with the expected sentence in a static text. Tests
    // change one argument at a time to get a box that must stay open.
    Wnd AddNotFoundBox(Wnd owner, const std::string& title = std::string(),
                       const std::string& text = "見つかりませんでした") {
        FakeWindow b;
        // The box is an owned top-level window, not a child, so the owner is what ties it to a
        // dictionary.
        b.owner = owner;
        b.title = title;
        b.className = "#32770";
        b.rect = {350, 250, 550, 350};
        b.thread = srd.thread;
        const Wnd box = desk.AddWindow(b);
        FakeWindow s;
        s.parent = box;
        s.className = "Static";
        s.title = text;
        s.rect = {360, 270, 540, 290};
        s.thread = srd.thread;
        desk.AddWindow(s);
        return box;
    }
    // The windows that were asked to close, in the order of the requests.
    std::vector<Wnd> Closed() const {
        std::vector<Wnd> out;
        for (const FakeCall& c : desk.Calls(PortCall::PostMessage))
            if (c.a == msg::WM_CLOSE) out.push_back(c.wnd);
        return out;
    }
    // These are filled by SetUpSrd, which a test must call before it uses them.
    FakeDict srd;
    Wnd view40 = 0, richEdit = 0;
};

TEST_F(SrdTest, FocusMovesToTheResultTextAfterEnter) {
    SetUpSrd();
    Create(IniWith({Record(kSrd)}, "SendInterval=100\r\n"));
    Search("run");
    std::vector<std::string> order;
    // Focus changes, the key release and the wait are picked from one log, because only that shows
    // their order relative to each other. Focus must leave the box after Enter, or the key would
    // go astray, and reach the text before the wait starts.
    for (const FakeCall& c : desk.log) {
        if (c.fn == PortCall::SetFocus)
            order.push_back(c.wnd == richEdit ? "focus-text" : "focus-box");
        // Only the release is recorded, so that one Enter gives one entry.
        if (c.fn == PortCall::PostMessage && c.a == msg::WM_KEYUP) order.push_back("enter");
        if (c.fn == PortCall::Sleep && c.a == 100) order.push_back("wait");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"focus-box", "enter", "focus-text", "wait"}));
}

TEST_F(SrdTest, NotFoundBoxThatAppearsDuringTheWaitIsClosed) {
    SetUpSrd();
    Create(IniWith({Record(kSrd)}, "SendInterval=100\r\n"));
    Wnd notFound = 0, second = 0;
    // The hook runs inside the faked sleep, which is how a box can appear in the middle of the
    // send.
    desk.onSleep = [&](std::uint32_t ms) {
        // Other sleeps are passed over, and once notFound is set the boxes are not added a second
        // time.
        if (ms != 100 || notFound) return;
        AddNotFoundBox(desk.Window(view.handle).handle, "");      // another window's box
        AddNotFoundBox(srd.frame, "見つかりません");              // has a title
        AddNotFoundBox(srd.frame, "", "ほかの文");                 // other text
        second = AddNotFoundBox(srd.frame);
        notFound = AddNotFoundBox(srd.frame);  // in front: first in enumeration order
    };
    Search("zzzz");
    // Two boxes match, but only the one in front is closed, so one send closes one box at most.
    EXPECT_EQ(Closed(), std::vector<Wnd>{notFound});
    (void)second;
}

TEST_F(SrdTest, BoxShownOnlyAfterTheWaitIsLeftAlone) {
    SetUpSrd();
    Create(IniWith({Record(kSrd)}));
    Search("zzzz");
    // Search has already returned here, so the send could not have seen this box.
    AddNotFoundBox(srd.frame);
    EXPECT_TRUE(Closed().empty());
}

struct SrdSwitchCase {
    const char* name;
    std::string settings;
    bool focusText;
    bool closeBox;
};

class SrdSwitchTest : public SrdTest, public ::testing::WithParamInterface<SrdSwitchCase> {};

// With no settings both actions take place, and each of the two switches removes only its own.
// Without activation neither happens, although both switches are still on.
TEST_P(SrdSwitchTest, EachSwitchActsAlone) {
    const SrdSwitchCase& sc = GetParam();
    SetUpSrd();
    // The box is already open before the send, so no sleep hook is needed: it counts just like one
    // that appears during the wait.
    const Wnd box = AddNotFoundBox(srd.frame);
    Create(IniWith({Record(kSrd)}, sc.settings));
    Search("zzzz");
    bool focusedText = false;
    // One focus call on the text is enough, since the box may get the focus as well.
    for (const FakeCall& c : desk.Calls(PortCall::SetFocus)) focusedText |= c.wnd == richEdit;
    EXPECT_EQ(focusedText, sc.focusText);
    EXPECT_EQ(Closed(), sc.closeBox ? std::vector<Wnd>{box} : std::vector<Wnd>{});
}

INSTANTIATE_TEST_SUITE_P(
    Switches, SrdSwitchTest,
    ::testing::Values(SrdSwitchCase{"both", "", true, true},
                      SrdSwitchCase{"focus_only", "CloseSrdNotFoundDlg=0\r\n", true, false},
                      SrdSwitchCase{"close_only", "SetFocusToTextOnSrd=0\r\n", false, true},
                      SrdSwitchCase{"no_activation", "ActivateAppBeforeSending=0\r\n", false,
                                    false}),
    [](const ::testing::TestParamInfo<SrdSwitchCase>& info) {
        return std::string(info.param.name);
    });

// The windows are added in another order than the records are listed, so the order of service can
// be told from the order of creation.
TEST_F(RulesTest, MixedListServesEachAsItsRuleSays) {
    const FakeDict plain = AddDict("Plain Dict", "DictFrame", "Edit", 0, 0);
    AddDict(kLongman, "OM_MDIFrameWindow", "Edit", 400, 0);
    const FakeDict cobuild = AddDict(kCobuild, "DictFrame", "Edit", 0, 300);
    const FakeDict pdic = AddDict(kPdic, "DictFrame", "Edit", 400, 300);
    Create(IniWith({Record(kLongman, "", "", "OM_MDIFrameWindow"), Record(kCobuild), Record(kPdic),
                    Record("Plain Dict")},
                   "SendInterval=10\r\n"));
    Search("go");
    EXPECT_EQ(pokes, std::vector<std::string>{"go"});
    // Six posts are select, paste, slash, paste, Enter down and Enter up; the two for the next
    // dictionary are select and paste alone.
    EXPECT_EQ(PostsTo(desk, cobuild.box).size(), 6u);
    EXPECT_EQ(PostsTo(desk, pdic.box).size(), 2u);
    EXPECT_EQ(PostsTo(desk, plain.box).size(), 4u);
    // Three destinations wait 10 ms each; the one served by the poke adds nothing.
    EXPECT_EQ(desk.sleptMs, 30u);
    // In list order.
    std::vector<Wnd> pasted;
    // Every pasted destination gets exactly one select message, so these messages alone give the
    // order of service.
    for (const FakeCall& c : desk.Calls(PortCall::PostMessage))
        if (c.a == msg::EM_SETSEL) pasted.push_back(c.wnd);
    EXPECT_EQ(pasted, (std::vector<Wnd>{cobuild.box, pdic.box, plain.box}));
}

}  // namespace
}  // namespace quorlin
