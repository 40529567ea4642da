// Everything that starts a search or acts on windows from the main window: global hotkeys, the
// clipboard watch, group selection, the web searches, the forwarded command line and the
// single instance.
#include <gtest/gtest.h>

#include "MainTestSupport.h"
#include "main/QuorlinProgram.h"

namespace quorlin {
namespace {

using testing_support::FakeDict;
using testing_support::IniWith;
using testing_support::MainFixture;
using testing_support::Record;

// The hotkey modifier flags of Win32: 1 is Alt, 2 is Ctrl and 4 is Shift, so 2 | 4 is Ctrl+Shift.
constexpr std::uint32_t kCtrlShift = 2 | 4;

// The base of the fixtures below that need a created main window. Tests fill the fake desktop
// first, then call Create, because start-up already registers the hotkeys and reads the settings.
class TriggerTest : public MainFixture {
protected:
    // Gathers the text of each message box call still in the desktop's log, in call order. A test
    // that calls ClearLog first sees just the boxes shown after that.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const FakeCall& c : desk.Calls(PortCall::MessageBox)) out.push_back(c.text);
        return out;
    }
};

// --- Global hotkeys ---------------------------------------------------------------------

TEST_F(TriggerTest, DefaultHotkeysAndTheActivateAppListAreRegistered) {
    // In an entry's name the three digits switch Alt, Ctrl and Shift, and the rest is the key.
    // 101A gives 1 | 4 with 'A'; 010F12 gives 2 with 0x7B, the virtual key of F12. The value is
    // the window title to look for.
    Create("[Quorlin]\r\n[ActivateAppHotKey]\r\n101A=メモ帳\r\n010F12=Browser\r\n");
    // Four fixed hotkeys with ids 1 to 4, plus the two from the list.
    ASSERT_EQ(desk.hotkeys.size(), 6u);
    const std::uint32_t keys[] = {'F', 'K', 'N', 'P'};
    for (int id = 1; id <= 4; ++id) {
        EXPECT_EQ(desk.hotkeys[id].modifiers, kCtrlShift);
        EXPECT_EQ(desk.hotkeys[id].key, keys[id - 1]);
        EXPECT_EQ(desk.hotkeys[id].wnd, view.handle);
    }
    // List entries get their ids from 1000 upwards, in the order of the section.
    EXPECT_EQ(desk.hotkeys[1000].modifiers, 1u | 4u);
    EXPECT_EQ(desk.hotkeys[1000].key, static_cast<std::uint32_t>('A'));
    EXPECT_EQ(desk.hotkeys[1001].modifiers, 2u);
    EXPECT_EQ(desk.hotkeys[1001].key, 0x7Bu);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(TriggerTest, FailedRegistrationsAreReportedAndTheRestStillRegister) {
    // A combination in heldByOthers makes its registration fail, as if another program owned it.
    // Here that hits one fixed hotkey (id 2) and the first list entry (id 1000).
    desk.heldByOthers.insert({kCtrlShift, 'K'});
    desk.heldByOthers.insert({1u | 4u, 'A'});
    Create("[Quorlin]\r\nNextDicHotKey=\r\n[ActivateAppHotKey]\r\n101A=メモ帳\r\n001B=Other\r\n");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "クォーリン\n「クォーリンアクティブ化」のホットキー登録に失敗しました。",
                              "クォーリン\n「\"メモ帳\" をアクティブ化」のホットキー登録に失敗しました。"}));
    for (const FakeCall& c : desk.Calls(PortCall::MessageBox)) EXPECT_EQ(c.a, mb::OK);
    EXPECT_TRUE(desk.hotkeys.count(1));
    EXPECT_FALSE(desk.hotkeys.count(2));
    EXPECT_FALSE(desk.hotkeys.count(3));  // empty text: nothing registered, nothing shown
    EXPECT_TRUE(desk.hotkeys.count(4));
    // Ids follow the position in the list, not the number of successes: the second entry keeps
    // 1001 although 1000 could not be registered. WMHotKey relies on this to get from an id back
    // to its entry.
    EXPECT_TRUE(desk.hotkeys.count(1001));
}

TEST_F(TriggerTest, EveryFixedHotkeyHasItsOwnFailureText) {
    // With all four combinations taken, each fixed hotkey must name itself in its own box, and the
    // boxes come in id order.
    for (char k : {'F', 'K', 'N', 'P'}) desk.heldByOthers.insert({kCtrlShift, k});
    Create();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "クォーリン\n「送信」のホットキー登録に失敗しました。",
                              "クォーリン\n「クォーリンアクティブ化」のホットキー登録に失敗しました。",
                              "クォーリン\n「次の辞書をアクティブ化」のホットキー登録に失敗しました。",
                              "クォーリン\n「前の辞書をアクティブ化」のホットキー登録に失敗しました。"}));
}

TEST_F(TriggerTest, SendHotkeySearchesTheClipboardWithoutCopyingIt) {
    const FakeDict a = AddDict("Dict A");
    Create(IniWith({Record("Dict A")}));
    desk.clipboardHasText = true;
    desk.clipboardText = u8"辞書";
    view.visible = false;  // neither visibility nor the watch matter here
    // Drops what Create logged, so the checks on the log below cover the hotkey alone.
    desk.ClearLog();
    main->WMHotKey(HotKeyId::Send);
    EXPECT_EQ(main->cmbWord.text, u8"辞書");
    EXPECT_EQ(Pastes(a.box), 1u);
    // The word came from the clipboard and is still there, so the paste into the dictionary needs
    // no write. A write would also notify the clipboard viewers again.
    EXPECT_TRUE(desk.Calls(PortCall::SetClipboardText).empty());
    EXPECT_FALSE(main->FClipboardTriggered);
    EXPECT_GE(view.repaints, 1);
}

TEST_F(TriggerTest, SendHotkeyDropsErrorsSilently) {
    AddDict("Dict A");
    Create(IniWith({Record("Dict A")}));
    // Two different errors are provoked: first a dictionary handle that is no number, then a
    // clipboard read that fails. Neither may leave WMHotKey as an exception or show a box, since
    // the user may be working in another program when the hotkey is pressed.
    main->IniData().Dictionaries.Items(0).SetHandle("bad");
    desk.clipboardHasText = true;
    desk.clipboardText = "x";
    EXPECT_NO_THROW(main->WMHotKey(HotKeyId::Send));
    desk.Fail(PortCall::GetClipboardText, 1);
    EXPECT_NO_THROW(main->WMHotKey(HotKeyId::Send));
    // The log was not cleared after Create, so this covers start-up as well as both key presses.
    EXPECT_TRUE(desk.Calls(PortCall::MessageBox).empty());
}

TEST_F(TriggerTest, ActivateHotkeyRestoresAndFocusesTheTool) {
    Create();
    view.minimized = true;
    desk.foreground = 0;
    main->WMHotKey(HotKeyId::Activate);
    EXPECT_FALSE(view.minimized);
    EXPECT_EQ(desk.foreground, view.handle);
    EXPECT_EQ(view.focusRequests, 1);
}

// Adds two dictionary windows and one foreign window for the tests that step from one dictionary
// to the next.
class StepTest : public TriggerTest {
protected:
    // Two dictionaries, the first registered twice (two boxes of one window).
    void SetUpDicts(const std::string& extra = std::string()) {
        a = AddDict("Dict A", "DictFrame", "Edit", 0, 0);
        b = AddDict("Dict B", "OtherFrame", "Edit", 400, 0);
        // Three records for two windows: Dict A stands at positions 0 and 1, Dict B at position 2.
        // The expected results of stepping depend on this order.
        Create(IniWith({Record("Dict A"), Record("Dict A", "4"), Record("Dict B", "", "", "OtherFrame")},
                       extra));
        // An ordinary window that no record names. In front, it stands for the case where the user
        // is not in a dictionary.
        FakeWindow n;
        n.title = "Notepad";
        n.className = "Notepad";
        n.rect = {0, 500, 100, 600};
        n.thread = 50;
        other = desk.AddWindow(n);
    }
    // Puts the given window in front, presses the next or previous hotkey and returns the window
    // in front afterwards. If the hotkey activates nothing, the result is the window passed in.
    Wnd Step(bool next, Wnd front) {
        desk.foreground = front;
        main->WMHotKey(next ? IdOf(HotKeyId::NextDic) : IdOf(HotKeyId::PrevDic));
        return desk.foreground;
    }
    FakeDict a, b;
    // Set by SetUpDicts; it is 0 until then, as are the windows in a and b before AddDict fills
    // them.
    Wnd other = 0;
};

// With A, A, B at positions 0, 1, 2, a window in front is looked up from position 0. Next from A
// goes from 0 to 1, which is A again; previous from A wraps from 0 to 2, which is B. From B, next
// wraps from 2 to 0 and previous goes to 1, both A.
TEST_F(StepTest, NextAndPreviousWalkTheCandidatesAndWrap) {
    SetUpDicts();
    // Candidates: A, A, B.
    EXPECT_EQ(Step(true, other), a.frame);    // not a dictionary in front: the first
    EXPECT_EQ(Step(false, other), b.frame);   // ... or the last
    EXPECT_EQ(Step(true, a.frame), a.frame);  // the search stops at A's first entry
    EXPECT_EQ(Step(true, b.frame), a.frame);  // wraps to the first
    EXPECT_EQ(Step(false, a.frame), b.frame); // wraps to the last
    EXPECT_EQ(Step(false, b.frame), a.frame);
}

TEST_F(StepTest, ActiveGroupDoesNotMatterAndClosedBoxesAreFoundByTitle) {
    SetUpDicts("ActiveGroup=3\r\n");
    // The stored box handle is now dead while the frame lives on, so the window has to be found by
    // another way than the box. The expected order is the same as with the box open.
    desk.DestroyWindow(a.box);  // the input box closed, the window stays
    EXPECT_EQ(Step(true, other), a.frame);
    EXPECT_EQ(Step(false, other), b.frame);
}

TEST_F(StepTest, MinimisedDictionaryIsRestoredAndItsCaptionClicked) {
    SetUpDicts();
    desk.Window(a.frame).iconic = true;
    // The mouse events are counted below, so those logged during the set-up must go first.
    desk.ClearLog();
    Step(true, other);
    EXPECT_FALSE(desk.Window(a.frame).iconic);
    EXPECT_EQ(desk.Calls(PortCall::MouseEvent).size(), 5u);  // NT 5 and later: two clicks, way back
}

TEST_F(TriggerTest, StepWithoutDestinationsOrWindowsDoesNothing) {
    // There is a record but no window with that title, so the list of candidates ends up empty.
    // Next has to cope with that before it computes a position.
    Create(IniWith({Record("Gone")}));
    desk.foreground = view.handle;
    desk.ClearLog();
    main->WMHotKey(HotKeyId::NextDic);
    // Checks that no activation was even tried. Comparing the foreground window would miss an
    // activation of the tool itself, which is already in front.
    EXPECT_TRUE(desk.Calls(PortCall::SetForegroundWindow).empty());
}

TEST_F(TriggerTest, ActivateApplicationTakesTheFirstTitleMatch) {
    // The entries take ids 1000 and 1001. The one with the empty value gets none, so 1002 lies
    // past the end of the list.
    Create("[Quorlin]\r\n[ActivateAppHotKey]\r\n001A=Editor\r\n001B=Hidden\r\n001C=\r\n");
    FakeWindow w;
    w.className = "X";
    w.rect = {0, 0, 10, 10};
    w.thread = 60;
    // All four windows share one FakeWindow that is changed between the calls. A window added
    // later lies in front of the earlier ones, and the search goes from front to back: "Editor
    // front" wins over "My Editor - back", and "Hidden thing" is met before the visible window.
    w.title = "My Editor - back";
    const Wnd back = desk.AddWindow(w);
    w.title = "Editor front";
    const Wnd front = desk.AddWindow(w);
    w.title = "Also Hidden but visible";
    desk.AddWindow(w);
    w.title = "Hidden thing";  // in front of the visible one
    w.visible = false;
    const Wnd hidden = desk.AddWindow(w);
    (void)back;
    (void)hidden;

    // Cleared before each key press, so that a window left in front by the previous step cannot
    // satisfy the next check.
    desk.foreground = 0;
    main->WMHotKey(HotKeyId::ActivateAppFirst);
    EXPECT_EQ(desk.foreground, front);
    desk.foreground = 0;
    // The hidden window comes first: nothing is done.
    main->WMHotKey(IdOf(HotKeyId::ActivateAppFirst) + 1);
    // The search ends at the first title that matches and looks at visibility only then. It does
    // not go on to the visible window further back.
    EXPECT_EQ(desk.foreground, 0u);
    // "001C=" has an empty value and is not in the list; ids past the list do nothing.
    main->WMHotKey(IdOf(HotKeyId::ActivateAppFirst) + 2);
    // One past the range reserved for these hotkeys, where the line before is inside the range but
    // past the list.
    main->WMHotKey(IdOf(HotKeyId::ActivateAppLast) + 1);
    EXPECT_EQ(desk.foreground, 0u);
}

// --- Clipboard watch --------------------------------------------------------------------

TEST_F(TriggerTest, ClipboardChangeSearchesWhenOnAndVisible) {
    const FakeDict a = AddDict("Dict A");
    Create(IniWith({Record("Dict A")}, "DetectClipboardChange=1\r\n"));
    // Pretends that another viewer follows in the clipboard chain. Each viewer has to hand
    // WM_DRAWCLIPBOARD on, or the programs behind it no longer hear of changes.
    main->FNextClipViewer = 0x555;
    desk.clipboardHasText = true;
    desk.clipboardText = "copied";
    desk.ClearLog();
    main->WMDrawClipboard();
    const auto sent = desk.Calls(PortCall::SendMessageTimeout);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].wnd, 0x555u);
    EXPECT_EQ(sent[0].a, msg::WM_DRAWCLIPBOARD);
    EXPECT_EQ(Pastes(a.box), 1u);
    // Unlike a one-shot web search, a search started by the watch enters the word into the
    // history.
    EXPECT_EQ(main->cmbWord.items, std::vector<std::string>{"copied"});

    // Minimised still counts as visible; a hidden window or the watch off starts nothing.
    view.minimized = true;
    // The clipboard still holds the same text, and yet a second search runs: each notification
    // counts, without a comparison with the last word.
    main->WMDrawClipboard();
    EXPECT_EQ(Pastes(a.box), 2u);
    view.visible = false;
    main->WMDrawClipboard();
    view.visible = true;
    // The menu item toggles, so this turns the watch off. The window was made visible again first,
    // so the next notification can only be ignored because of the setting.
    main->MenuCommand(MainMenuId::DetectClipboardChange);
    EXPECT_FALSE(main->IniData().DetectClipboardChange);
    main->WMDrawClipboard();
    EXPECT_EQ(Pastes(a.box), 2u);
}

TEST_F(TriggerTest, ClipboardWithoutTextSearchesAnEmptyWord) {
    const FakeDict a = AddDict("Dict A");
    Create(IniWith({Record("Dict A")}, "DetectClipboardChange=1\r\n"));
    // Leaves a word in the box, so that the empty text checked below can only come from the
    // notification.
    main->WordTextChanged("old");
    desk.clipboardHasText = false;
    main->WMDrawClipboard();
    EXPECT_EQ(main->cmbWord.text, "");
    EXPECT_EQ(Pastes(a.box), 1u);
}

TEST_F(TriggerTest, ChainRepair) {
    Create();
    main->FNextClipViewer = 0x10;
    desk.ClearLog();
    main->WMChangeCBChain(0x10, 0x20);  // the next one leaves: its follower takes its place
    EXPECT_EQ(main->FNextClipViewer, 0x20u);
    EXPECT_TRUE(desk.Calls(PortCall::SendMessageTimeout).empty());
    main->WMChangeCBChain(0x30, 0x40);  // another one leaves: passed on
    const auto sent = desk.Calls(PortCall::SendMessageTimeout);
    ASSERT_EQ(sent.size(), 1u);
    // The message goes to 0x20, the neighbour taken over a moment ago, and no longer to 0x10. Both
    // parameters travel unchanged, because each viewer further on has to compare the leaving
    // window with its own neighbour.
    EXPECT_EQ(sent[0].wnd, 0x20u);
    EXPECT_EQ(sent[0].a, msg::WM_CHANGECBCHAIN);
    EXPECT_EQ(sent[0].b, 0x30u);
    EXPECT_EQ(sent[0].c, 0x40u);
    main->FNextClipViewer = 0;  // last in the chain: nothing to pass on
    main->WMChangeCBChain(0x30, 0x40);
    // The log still holds the one message from before, so a count of 1 means that nothing was
    // added.
    EXPECT_EQ(desk.Calls(PortCall::SendMessageTimeout).size(), 1u);
}

// --- Group selection ---------------------------------------------------------------------

struct GroupRowsCase {
    const char* name;
    // A decimal bit mask in which group n has the value 1 << (n - 1): "4" is group 3, "16" is
    // group 5, and "65535" sets all sixteen.
    std::vector<std::string> groupBits;  // one destination each
    int activeGroup;
    // The group number behind each row, as text. Row 0 is "0", which stands for all dictionaries
    // and is there even without any record.
    std::vector<std::string> numbers;
    // An index into the rows, not a group number: with rows 0, 3, 5 and active group 5 it is 2.
    int selectedRow;
};

class GroupRowsTest : public TriggerTest, public ::testing::WithParamInterface<GroupRowsCase> {};

// The combo box and the group menu must run in parallel, row for row, since both are turned into a
// group through FGroupNumbers. With masks "4" and "16" the rows are 0, 3, 5; groups without a
// destination get no row.
TEST_P(GroupRowsTest, RowsAreTheGroupsThatReachADictionary) {
    const GroupRowsCase& gc = GetParam();
    std::vector<std::string> records;
    for (const std::string& bits : gc.groupBits) records.push_back(Record("D", bits));
    Create(IniWith(records, "ActiveGroup=" + std::to_string(gc.activeGroup) + "\r\n"));
    EXPECT_EQ(main->FGroupNumbers, gc.numbers);
    EXPECT_EQ(main->cmbGroupName.itemIndex, gc.selectedRow);
    const MenuItemModel* root = main->FindMenuItem(MainMenuId::DicGrpRoot);
    ASSERT_EQ(root->items.size(), gc.numbers.size());
    for (std::size_t r = 0; r < root->items.size(); ++r) {
        EXPECT_EQ(root->items[r].checked, static_cast<int>(r) == gc.selectedRow);
        EXPECT_EQ(root->items[r].caption, main->cmbGroupName.items[r]);
    }
    // This matters for the case with group 7 active and only group 3 filled: row 0 is shown as
    // selected, but the setting stays 7.
    EXPECT_EQ(main->IniData().ActiveGroup, gc.activeGroup);  // the rebuild leaves it alone
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GroupRowsTest,
    ::testing::Values(GroupRowsCase{"groups_3_and_5", {"4", "16"}, 5, {"0", "3", "5"}, 2},
                      GroupRowsCase{"all", {"65535"}, 16,
                                    {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11",
                                     "12", "13", "14", "15", "16"},
                                    16},
                      GroupRowsCase{"none", {}, 0, {"0"}, 0},
                      GroupRowsCase{"active_without_row", {"4"}, 7, {"0", "3"}, 0}),
    [](const ::testing::TestParamInfo<GroupRowsCase>& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, SelectingAGroupSetsTheActiveGroupAndTheTitle) {
    // The rows are 0, 3 and 5. A group line holds the name and, after a comma, an optional
    // shortcut in the same form as the hotkeys: 011E is Ctrl+Shift+E.
    Create(IniWith({Record("D", "4"), Record("E", "16")},
                   "ShowGroupCombo=0\r\n[DicGroups]\r\n3=英和,011E\r\n5=国語\r\n"));
    EXPECT_EQ(main->caption, "クォーリン - すべての辞書");
    // With the combo box hidden, the menu takes over the choice of group and the title shows which
    // group is active.
    EXPECT_FALSE(main->cmbGroupName.visible);
    EXPECT_TRUE(main->FindMenuItem(MainMenuId::DicGrpRoot)->visible);
    EXPECT_TRUE(main->FindMenuItem(MainMenuId::SepUnderDicGrp)->visible);
    // Menu ids count rows, so adding 2 means the third row, which is group 5.
    main->MenuCommand(IdOf(MainMenuId::GroupFirst) + 2);
    EXPECT_EQ(main->IniData().ActiveGroup, 5);
    EXPECT_EQ(main->caption, "クォーリン - 国語");
    EXPECT_EQ(main->cmbGroupName.itemIndex, 2);
    EXPECT_TRUE(main->FindMenuItem(MainMenuId::DicGrpRoot)->items[2].checked);
    EXPECT_FALSE(main->FindMenuItem(MainMenuId::DicGrpRoot)->items[0].checked);
    // The group's shortcut is on its menu item.
    EXPECT_EQ(main->FindMenuItem(MainMenuId::DicGrpRoot)->items[1].shortcut, 0x4000 + 0x2000 + 'E');
}

TEST_F(TriggerTest, WithTheComboShownTheTitleStaysPlain) {
    Create(IniWith({Record("D", "4")}));
    // The argument is a row: row 1 is group 3.
    main->cmbGroupNameClick(1);
    EXPECT_EQ(main->IniData().ActiveGroup, 3);
    EXPECT_EQ(main->caption, "クォーリン");
    EXPECT_TRUE(main->FindMenuItem(MainMenuId::DicGrpRoot)->items[1].checked);
    EXPECT_FALSE(main->FindMenuItem(MainMenuId::DicGrpRoot)->visible);
}

// --- One-shot web search -----------------------------------------------------------------

struct WebCase {
    MainMenuId id;
    std::string word;
    // Empty if the command must not open anything.
    std::string url;
};

class WebTest : public TriggerTest, public ::testing::WithParamInterface<WebCase> {};

TEST_P(WebTest, OpensTheServiceUrl) {
    const WebCase& wc = GetParam();
    Create();
    // Puts the word in as if typed, without starting a search.
    main->WordTextChanged(wc.word);
    main->MenuCommand(wc.id);
    if (wc.url.empty()) {
        EXPECT_TRUE(desk.shellOpened.empty());
        return;
    }
    ASSERT_EQ(desk.shellOpened, std::vector<std::string>{wc.url});
    EXPECT_EQ(desk.Calls(PortCall::ShellOpen)[0].a, static_cast<std::uint64_t>(sw::HIDE));
    EXPECT_TRUE(main->cmbWord.items.empty());  // no history, no search
}

// In a query string a space becomes "+", in a path "%20", and a typed "+" or "/" is escaped so
// that it keeps its meaning: "a/b c" gives a%2Fb%20c. A word of blanks only opens the start page,
// but a trailing blank after text is kept, so "word " gives word+. Half-width kana are encoded as
// they are, not widened.
INSTANTIATE_TEST_SUITE_P(
    Services, WebTest,
    ::testing::Values(
        WebCase{MainMenuId::Google, "a b", "https://www.google.com/search?q=a+b&hl=ja"},
        WebCase{MainMenuId::Google, u8"日本", "https://www.google.com/search?q=%E6%97%A5%E6%9C%AC&hl=ja"},
        WebCase{MainMenuId::Google, " \t ", "https://www.google.com/"},
        WebCase{MainMenuId::Onelook, "word ", "https://www.onelook.com/?w=word+"},
        WebCase{MainMenuId::Onelook, u8"ｱ&#", "https://www.onelook.com/?w=%EF%BD%B1%26%23"},
        WebCase{MainMenuId::EijiroEJ, "run", "https://eow.alc.co.jp/search?q=run"},
        WebCase{MainMenuId::EijiroJE, u8"走る", "https://eow.alc.co.jp/search?q=%E8%B5%B0%E3%82%8B"},
        WebCase{MainMenuId::EijiroJE, "", "https://eow.alc.co.jp/"},
        WebCase{MainMenuId::DictionaryCom, "1+1", "https://www.dictionary.com/browse/1%2B1"},
        WebCase{MainMenuId::DictionaryCom, "a/b c", "https://www.dictionary.com/browse/a%2Fb%20c"},
        WebCase{MainMenuId::ThesaurusCom, "big", "https://www.thesaurus.com/browse/big"},
        WebCase{MainMenuId::Yourei, "word", ""}));

TEST_F(TriggerTest, WebSearchItemsFromTheSettingsFile) {
    // F2 belongs to a built-in item, so its line replaces that item's caption and address. F7 and
    // F9 add new items. The F8 line is refused because its address is not a web address, and the
    // lines after it are still read.
    Create(IniWith({}) +
           "[WebSearch]\r\n"
           "F2=OneLook2,https://onelook.example/?w={word}&x=1,utf-8-plus\r\n"
           "F7=Weblio,https://ejje.weblio.jp/content/{word}\r\n"
           "F8=Bad,file:///C:/Windows/{word}\r\n"
           "F9=\"旧検索\",http://www.example.jp/find?kw={word},shift_jis\r\n");
    const MenuItemModel* root = main->FindMenuItem(MainMenuId::IppatsuRoot);
    std::vector<std::string> names;
    std::vector<std::uint16_t> keys;
    for (const MenuItemModel& m : root->items) {
        names.push_back(m.name);
        keys.push_back(m.shortcut);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"mniGoogle", "mniYourei", "mniOnelook",
                                               "mniEijiroEJ", "mniEijiroJE", "mniDictionaryCom",
                                               "mniThesaurusCom", "mniWebSearchF7",
                                               "mniWebSearchF9"}));
    // Virtual key codes, 0x70 being F1. The built-in items have F1 to F6 except for mniYourei,
    // which has none; 0x76 is F7 and 0x78 is F9, with the refused F8 (0x77) left out.
    EXPECT_EQ(keys, (std::vector<std::uint16_t>{0x70, 0, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x78}));
    EXPECT_EQ(main->FindMenuItem(MainMenuId::Onelook)->caption, "OneLook2");
    EXPECT_EQ(main->FindMenuItem("mniWebSearchF9")->caption, "旧検索");
    EXPECT_FALSE(root->visible);

    main->WordTextChanged(u8"日本 語");
    for (const char* name : {"mniOnelook", "mniWebSearchF7", "mniWebSearchF9"})
        EXPECT_TRUE(main->MenuCommand(main->FindMenuItem(name)->id)) << name;
    // The third field picks the encoding. utf-8-plus writes the space as "+", no field means UTF-8
    // with "%20", and shift_jis sends that code's bytes: 日 is 93 FA, 本 is 96 7B, 語 is 8C EA.
    EXPECT_EQ(desk.shellOpened,
              (std::vector<std::string>{"https://onelook.example/?w=%E6%97%A5%E6%9C%AC+%E8%AA%9E&x=1",
                                        "https://ejje.weblio.jp/content/%E6%97%A5%E6%9C%AC%20%E8%AA%9E",
                                        "http://www.example.jp/find?kw=%93%FA%96%7B+%8C%EA"}));
    // A key whose line was bad opens nothing.
    desk.shellOpened.clear();
    EXPECT_EQ(main->FindMenuItem("mniWebSearchF8"), nullptr);
    // The extra ids are tied to the key, with F7 at offset 0, so offset 1 is F8 and the gap is not
    // closed up by F9.
    main->MenuCommand(IdOf(MainMenuId::WebSearchExtraFirst) + 1);
    EXPECT_TRUE(desk.shellOpened.empty());
}

TEST_F(TriggerTest, ClosingKeepsTheWebSearchSection) {
    const std::string lines = "[WebSearch]\r\nF7=Weblio,https://ejje.weblio.jp/content/{word}\r\n";
    Create(IniWith({}) + lines);
    bool canClose = false;
    // Closing writes the settings file anew. The section must come through exactly as the user
    // wrote it, line breaks included.
    main->FormCloseQuery(canClose);
    EXPECT_NE(ReadIni().find(lines), std::string::npos) << ReadIni();
}

// --- Forwarded command line, first activation, single instance ------------------------

TEST_F(TriggerTest, ForwardedGroupAndWordSelectAndSearch) {
    const FakeDict a = AddDict("D");
    Create(IniWith({Record("D", "4")}, "[DicGroups]\r\n3=English\r\n"));
    // Group names are matched without regard to case: "ENGLISH" selects the group called
    // "English".
    const std::uint16_t g = desk.GlobalAddAtom("ENGLISH");
    const std::uint16_t w = desk.GlobalAddAtom("run");
    main->WMForwardCommandLine(g, w);
    EXPECT_EQ(main->IniData().ActiveGroup, 3);
    EXPECT_EQ(main->cmbWord.text, "run");
    EXPECT_EQ(Pastes(a.box), 1u);
    // Global atoms outlive the process that made them, and the sender ends right after posting.
    // The receiver therefore has to delete them.
    EXPECT_TRUE(desk.atoms.empty());  // both atoms deleted
}

TEST_F(TriggerTest, ForwardedGroupOnlyOrUnknownGroup) {
    const FakeDict a = AddDict("D");
    Create(IniWith({Record("D", "4")}, "ActiveGroup=3\r\n"));
    // A zero atom means that no word was given, so the group changes and no search runs. An
    // unknown name does not keep the old group 3 but falls back to row 0.
    main->WMForwardCommandLine(desk.GlobalAddAtom("no such group"), 0);
    EXPECT_EQ(main->IniData().ActiveGroup, 0);  // row 0
    EXPECT_EQ(Pastes(a.box), 0u);
}

TEST_F(TriggerTest, FirstActivationSearchesTheOwnCommandLineOnce) {
    const FakeDict a = AddDict("D");
    // The program path is quoted because of its blank and is skipped as one piece; the quoted "two
    // words" is likewise one word to search. The settings name no groups, so グループ3 has to match
    // the default name of group 3.
    desk.commandLine = u8"\"C:\\Program Files\\Quorlin.exe\" -g グループ3 \"two words\"";
    Create(IniWith({Record("D", "4")}));
    main->FormActivate();
    EXPECT_EQ(main->IniData().ActiveGroup, 3);
    EXPECT_EQ(main->cmbWord.text, "two words");
    EXPECT_EQ(Pastes(a.box), 1u);
    // Activation happens each time the user returns to the window, so the command line may only be
    // used the first time.
    main->FormActivate();
    EXPECT_EQ(Pastes(a.box), 1u);
}

TEST_F(TriggerTest, FirstActivationWithoutDestinationsSearchesNothing) {
    desk.commandLine = "Quorlin.exe word";
    Create();
    main->FormActivate();
    EXPECT_TRUE(main->cmbWord.items.empty());
    // The first activation counts as used up even though nothing could be searched.
    EXPECT_TRUE(main->FActivated);
}

struct InstanceCase {
    const char* name;
    std::string commandLine;
    // Whether the instance that holds the mutex also has a main window to post to.
    bool windowRunning;
    bool posted;
    // Empty means that the parameter of the message is 0 instead of an atom.
    std::string group, word;
};

class InstanceTest : public ::testing::TestWithParam<InstanceCase> {};

TEST_P(InstanceTest, SecondStartForwardsAndEnds) {
    const InstanceCase& ic = GetParam();
    FakeDesktop desk;
    // The mutex already exists, which is how a start finds out that it is not the first.
    desk.mutexes.insert("QuorlinMutex");
    Wnd running = 0;
    if (ic.windowRunning) {
        FakeWindow w;
        w.className = "TQuorlinMain";
        w.title = "クォーリン";
        w.thread = 7;
        running = desk.AddWindow(w);
    }
    desk.commandLine = ic.commandLine;
    // False tells the caller to end, even where nothing could be forwarded.
    EXPECT_FALSE(ClaimFirstInstance(desk));
    const auto posts = desk.Calls(PortCall::PostMessage);
    ASSERT_EQ(posts.size(), ic.posted ? 1u : 0u);
    if (ic.posted) {
        EXPECT_EQ(posts[0].wnd, running);
        EXPECT_EQ(posts[0].a, msg::WM_FORWARDCOMMANDLINE);
        // Turns a message parameter back into text. The atoms must still exist here, since
        // deleting them is the receiver's task; at() throws if one is gone.
        const auto atomName = [&](std::uint64_t v) {
            return v ? desk.atoms.at(static_cast<std::uint16_t>(v)) : std::string();
        };
        EXPECT_EQ(atomName(posts[0].b), ic.group);
        EXPECT_EQ(atomName(posts[0].c), ic.word);
    }
    EXPECT_TRUE(desk.ownedMutex.empty());
}

// "-g" is recognised in lower case only, so "-G x" is read as the word "-G" and the x is ignored.
// "-g" without a name yields neither group nor word, and then no message is posted.
INSTANTIATE_TEST_SUITE_P(
    Starts, InstanceTest,
    ::testing::Values(InstanceCase{"no_parameters", "Quorlin.exe", true, false, "", ""},
                      InstanceCase{"word", "Quorlin.exe apple", true, true, "", "apple"},
                      InstanceCase{"group_and_word", u8"Quorlin.exe -g 英和 apple", true, true,
                                   u8"英和", "apple"},
                      InstanceCase{"group_only", u8"Quorlin.exe -g 英和", true, true, u8"英和", ""},
                      InstanceCase{"option_alone", "Quorlin.exe -g", true, false, "", ""},
                      InstanceCase{"capital_option", "Quorlin.exe -G x", true, true, "", "-G"},
                      InstanceCase{"no_window", "Quorlin.exe apple", false, false, "", ""}),
    [](const ::testing::TestParamInfo<InstanceCase>& info) { return std::string(info.param.name); });

TEST(InstanceFirstTest, FirstStartKeepsTheMutex) {
    FakeDesktop desk;
    EXPECT_TRUE(ClaimFirstInstance(desk));
    EXPECT_EQ(desk.ownedMutex, "QuorlinMutex");
    EXPECT_TRUE(desk.Calls(PortCall::PostMessage).empty());
}

TEST(InstanceFirstTest, TooLongTextsAreCutAtTheLastWholeCharacter) {
    struct Case {
        const char* name;
        std::string word;
        std::string posted;
    };
    // The command line is UTF-8 and an atom name holds 255 UTF-16 units: a kanji takes one unit
    // (three bytes), a character beyond the basic plane two.
    const std::string kanji1 = u8"表", smiley = u8"😀";
    std::string kanji;
    for (int i = 0; i < 256; ++i) kanji += kanji1;
    // 254 letters and the emoji make 256 units, so the whole emoji goes rather than half of it;
    // 253 letters and the emoji make exactly 255 and stay. The 256 kanji lose one, leaving 255 * 3
    // bytes.
    const Case cases[] = {
        {"single bytes", std::string(300, 'a'), std::string(255, 'a')},
        {"a character across the limit", std::string(254, 'a') + smiley + "b", std::string(254, 'a')},
        {"a character ending at the limit", std::string(253, 'a') + smiley + "b", std::string(253, 'a') + smiley},
        {"kanji only", kanji, kanji.substr(0, 255 * 3)},
        {"255 units pass whole", std::string(255, 'z'), std::string(255, 'z')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desk;
        desk.mutexes.insert("QuorlinMutex");
        FakeWindow w;
        w.className = "TQuorlinMain";
        desk.AddWindow(w);
        // The same text serves as group and as word, so one start checks the cut for both
        // parameters.
        desk.commandLine = "Quorlin.exe -g " + c.word + " " + c.word;
        EXPECT_FALSE(ClaimFirstInstance(desk));
        const auto posts = desk.Calls(PortCall::PostMessage);
        ASSERT_EQ(posts.size(), 1u);
        ASSERT_NE(posts[0].b, 0u);
        ASSERT_NE(posts[0].c, 0u);
        EXPECT_EQ(desk.atoms.at(static_cast<std::uint16_t>(posts[0].b)), c.posted);
        EXPECT_EQ(desk.atoms.at(static_cast<std::uint16_t>(posts[0].c)), c.posted);
    }
}

TEST(InstanceFirstTest, SecondStartWaitsForTheFirstInstancesWindow) {
    struct Case {
        const char* name;
        // How many waits pass before the window appears. At 50 ms each, 20 make one second, and 99
        // make 4950 ms, just inside the limit of 5000.
        int windowAfterSleeps;  // -1: never
        bool posted;
    };
    const Case cases[] = {
        {"window at once", 0, true},
        {"window after a second", 20, true},
        {"window just before the deadline", 99, true},
        {"no window", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desk;
        desk.mutexes.insert("QuorlinMutex");
        desk.commandLine = "Quorlin.exe apple";
        Wnd running = 0;
        int sleeps = 0;
        auto addWindow = [&] {
            FakeWindow w;
            w.className = "TQuorlinMain";
            running = desk.AddWindow(w);
        };
        // Zero needs its own step, because the counter below is raised before it is compared and
        // so starts at 1. For the same reason -1 is never reached.
        if (c.windowAfterSleeps == 0) addWindow();
        // Stands in for time passing: the first instance creates its window while the second one
        // sleeps.
        desk.onSleep = [&](std::uint32_t) {
            if (++sleeps == c.windowAfterSleeps) addWindow();
        };
        EXPECT_FALSE(ClaimFirstInstance(desk));
        const auto posts = desk.Calls(PortCall::PostMessage);
        ASSERT_EQ(posts.size(), c.posted ? 1u : 0u);
        if (c.posted) {
            EXPECT_EQ(posts[0].wnd, running);
            EXPECT_EQ(desk.atoms.at(static_cast<std::uint16_t>(posts[0].c)), "apple");
        }
        EXPECT_LE(desk.sleptMs, 5000u);
        if (!c.posted) {
            // Without a window the second start must use nearly the whole waiting time before it
            // gives up, not just stop early.
            EXPECT_GE(desk.sleptMs, 4900u);
        }
        EXPECT_TRUE(desk.ownedMutex.empty());
    }
}

}  // namespace
}  // namespace quorlin
