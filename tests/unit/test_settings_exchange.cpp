// The settings exchange: the main window opens the dialog, takes its settings back after OK, and
// after OK, Cancel or a failure gets its hotkeys, groups, marks, fonts and layout back.
#include <gtest/gtest.h>

#include <stdexcept>

#include "MainTestSupport.h"

namespace quorlin {
namespace {

using testing_support::FakeSettingsView;
using testing_support::MainFixture;
using testing_support::PressCancel;
using testing_support::PressOk;
using testing_support::Record;
using SC = SettingsControl;

constexpr std::uint32_t kCtrlShift = 2u | 4u;
// The modifier bits of a Windows hotkey registration: Ctrl is 2 and Alt is 1, which makes 3
// together.
constexpr std::uint32_t kCtrlAlt = 2u | 1u;

// Quick timing the dialog accepts (it refuses intervals under 0.1 seconds on OK).
std::string IniWith(const std::vector<std::string>& destinations, const std::string& extra = "") {
    return testing_support::IniWith(destinations, "StartDelay=100\r\nSendInterval=100\r\n" + extra);
}

// The tests drive the dialog through a script: Exchange stores it in the view and opens the
// settings, and the view runs it while the dialog counts as open. What happens after the script
// returns is the main window's part, and the tests check that afterwards.
class ExchangeTest : public MainFixture {
protected:
    void SetUp() override {
        MainFixture::SetUp();
        view.makeSettingsDialog = true;
    }
    // Runs the exchange with a script that edits the dialog and then closes it with `finish`.
    void Exchange(std::function<void(TQuorlinSettings&)> edit,
                  bool (*finish)(TQuorlinSettings&, testing_support::FakeSettingsView&) = PressOk) {
        // edit and finish are captured by value, because the view still holds the script after
        // Exchange has returned.
        view.settingsScript = [this, edit, finish](TQuorlinSettings& d, FakeSettingsView& v) {
            // Sampled before the edits, so it shows what the main window had released by the time
            // the dialog opened.
            hotkeysWhileOpen = desk.hotkeys.size();
            // A null edit is allowed: the dialog is then opened and closed unchanged.
            if (edit) edit(d);
            const bool ok = finish(d, v);
            // Counted after OK or Cancel was handled but while the dialog is still open, so a
            // message box the main window shows later isn't included.
            boxesBeforeClose = desk.Calls(PortCall::MessageBox).size();
            return ok;
        };
        main->mnuSettingsClick();
    }
    // Starts at a count no test expects, so a comparison with 0 also proves that the script ran.
    std::size_t hotkeysWhileOpen = 99;
    std::size_t boxesBeforeClose = 0;
};

TEST_F(ExchangeTest, OkAppliesANewSendHotkeyAtOnce) {
    Create(IniWith({Record("D")}));
    ASSERT_EQ(desk.hotkeys[1].key, static_cast<std::uint32_t>('F'));
    Exchange([](TQuorlinSettings& d) {
        // The stored form puts a digit each for Alt, Ctrl and Shift before the key. Ctrl+Alt+Q
        // becomes 110Q, just as 011F is Ctrl+Shift+F.
        d.KeyDown(SC::edtSendHotKey, 'Q', ShiftState{false, true, true});
    });
    EXPECT_EQ(hotkeysWhileOpen, 0u);  // no global hotkeys while the dialog is open
    EXPECT_EQ(main->IniData().SendHotKey, "110Q");
    // Entry 1 is the send hotkey. The total of 4 below shows that the new key replaced the old
    // registration and wasn't added beside it.
    ASSERT_TRUE(desk.hotkeys.count(1));
    EXPECT_EQ(desk.hotkeys[1].modifiers, kCtrlAlt);
    EXPECT_EQ(desk.hotkeys[1].key, static_cast<std::uint32_t>('Q'));
    EXPECT_EQ(desk.hotkeys.size(), 4u);
    EXPECT_NE(ReadIni().find("SendHotKey=110Q\r\n"), std::string::npos);
}

TEST_F(ExchangeTest, CancelChangesNothingAndGivesTheHotkeysBack) {
    Create(IniWith({Record("D")}));
    const std::string before = ReadIni();
    const auto hotkeys = desk.hotkeys;
    // Drops the calls made at start-up, so the ReplaceFile check below sees just what the exchange
    // wrote.
    desk.ClearLog();
    Exchange([](TQuorlinSettings& d) {
        d.CheckClicked(SC::chkStayOnTop, false);
        d.TextChanged(SC::edtStartDelay, "9.0");
        d.KeyDown(SC::edtSendHotKey, 'Q', ShiftState{false, true, true});
    }, PressCancel);
    EXPECT_EQ(hotkeysWhileOpen, 0u);
    EXPECT_TRUE(main->IniData().StayOnTop);
    EXPECT_EQ(main->IniData().StartDelay, 100);
    EXPECT_EQ(main->IniData().SendHotKey, "011F");
    EXPECT_TRUE(desk.Calls(PortCall::ReplaceFile).empty());
    EXPECT_EQ(ReadIni(), before);
    // The sizes are compared first because operator[] adds a missing entry. With equal sizes, a
    // lost hotkey shows up in the loop as an empty entry that doesn't match.
    ASSERT_EQ(desk.hotkeys.size(), hotkeys.size());
    for (const auto& h : hotkeys) {
        EXPECT_EQ(desk.hotkeys[h.first].key, h.second.key);
        EXPECT_EQ(desk.hotkeys[h.first].modifiers, h.second.modifiers);
    }
}

TEST_F(ExchangeTest, AFailedRegistrationIsReportedAfterTheDialogClosed) {
    Create(IniWith({Record("D")}));
    // Makes the fake desk treat Ctrl+Alt+Q as taken by another program, so the dialog accepts the
    // key but the registration after it closes fails.
    desk.heldByOthers.insert({kCtrlAlt, 'Q'});
    desk.ClearLog();
    Exchange([](TQuorlinSettings& d) {
        d.KeyDown(SC::edtSendHotKey, 'Q', ShiftState{false, true, true});
    });
    EXPECT_EQ(boxesBeforeClose, 0u);
    const std::vector<FakeCall> boxes = desk.Calls(PortCall::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "クォーリン\n「送信」のホットキー登録に失敗しました。");
    EXPECT_EQ(boxes[0].a, mb::OK);
}

TEST_F(ExchangeTest, ShowGroupComboChangesTheWindowAtOnce) {
    Create(IniWith({Record("D")}));
    // The height with the group combo box showing. Hiding the box must make the window lower, and
    // showing it again must bring back exactly this height.
    const int tall = view.ClientHeight();
    ASSERT_TRUE(main->cmbGroupName.visible);
    Exchange([](TQuorlinSettings& d) { d.CheckClicked(SC::chkShowGroupCombo, false); });
    EXPECT_FALSE(main->cmbGroupName.visible);
    // Without the combo box the groups are reached through the menu, and the window's caption
    // names the active group.
    EXPECT_TRUE(main->FindMenuItem(MainMenuId::DicGrpRoot)->visible);
    EXPECT_EQ(main->caption, "クォーリン - すべての辞書");
    EXPECT_LT(view.ClientHeight(), tall);
    Exchange([](TQuorlinSettings& d) { d.CheckClicked(SC::chkShowGroupCombo, true); });
    EXPECT_TRUE(main->cmbGroupName.visible);
    EXPECT_EQ(main->caption, "クォーリン");
    EXPECT_EQ(view.ClientHeight(), tall);
}

TEST_F(ExchangeTest, FontsChangeOnlyWhenNameOrSizeDiffer) {
    Create(IniWith({Record("D")}));
    const int before = view.ClientHeight();
    // A stray font on the button shows whether the fonts were set again.
    main->btnSend.font.points = 30;
    Exchange(nullptr);
    EXPECT_EQ(main->btnSend.font.points, 30);
    EXPECT_EQ(view.ClientHeight(), before);

    Exchange([](TQuorlinSettings& d) { d.TextChanged(SC::cmbFontSize, "14"); });
    EXPECT_EQ(main->cmbWord.font, (FontSpec{"ＭＳ Ｐゴシック", 14}));
    EXPECT_EQ(main->btnSend.font, (FontSpec{"ＭＳ Ｐゴシック", 14}));
    EXPECT_EQ(main->cmbGroupName.font, (FontSpec{"ＭＳ Ｐゴシック", 14}));
    EXPECT_GT(view.ClientHeight(), before);
}

TEST_F(ExchangeTest, AlwaysOnTopAndClipboardMarksFollowTheSettings) {
    Create(IniWith({Record("D")}));
    ASSERT_TRUE(desk.topmost.count(view.handle));
    Exchange([](TQuorlinSettings& d) {
        d.CheckClicked(SC::chkStayOnTop, false);
        d.CheckClicked(SC::chkDetectClipboardChange, true);
    });
    EXPECT_FALSE(desk.topmost.count(view.handle));
    EXPECT_FALSE(main->FindMenuItem(MainMenuId::AlwaysOnTop)->checked);
    EXPECT_TRUE(main->FindMenuItem(MainMenuId::DetectClipboardChange)->checked);
    EXPECT_TRUE(main->IniData().DetectClipboardChange);
}

TEST_F(ExchangeTest, AGroupThatLostItsLastMemberDisappearsAndGroupZeroBecomesActive) {
    // A's bits are 2, so it is the one member of group 2. The combo box lists group 0 and the
    // groups that have members, here two entries. Unchecking A empties group 2, and the active
    // group falls back to 0.
    Create(IniWith({Record("A", "2"), Record("B")}, "ActiveGroup=2\r\n"));
    ASSERT_EQ(main->cmbGroupName.items.size(), 2u);
    Exchange([](TQuorlinSettings& d) {
        d.SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::Group));
        d.SelectionChanged(SC::cmbDicGroup, 2);
        d.ItemCheckToggled(SC::cklDicGroup, 0, false);
    });
    EXPECT_EQ(main->cmbGroupName.items, std::vector<std::string>{"すべての辞書"});
    EXPECT_EQ(main->cmbGroupName.itemIndex, 0);
    EXPECT_EQ(main->IniData().ActiveGroup, 0);
    EXPECT_EQ(main->FindMenuItem(MainMenuId::DicGrpRoot)->items.size(), 1u);
}

TEST_F(ExchangeTest, SettingsNoPageShowsKeepTheirValuesFromWhileTheDialogWasOpen) {
    Create(IniWith({Record("A", "2"), Record("B", "4")}));
    Exchange([this](TQuorlinSettings& d) {
        // Meanwhile the clipboard watch searches and a forwarded command line picks a group.
        main->IniData().History = "meanwhile,word";
        // SelectGroup takes a position in the combo box, not a group number. The bits 2 and 4
        // stand for groups 2 and 3, so the entries are groups 0, 2 and 3, and position 2 makes
        // ActiveGroup 3.
        main->SelectGroup(2);
        d.CheckClicked(SC::chkNoEnterToPDIC, false);
    });
    EXPECT_EQ(main->IniData().History, "meanwhile,word");
    EXPECT_EQ(main->IniData().ActiveGroup, 3);
    EXPECT_EQ(main->cmbGroupName.itemIndex, 2);
    EXPECT_FALSE(main->IniData().NoEnterToPDIC);
    EXPECT_EQ(main->IniData().X, 2000);
    // The dialog's save wrote the same values.
    const std::string ini = ReadIni();
    EXPECT_NE(ini.find("History=meanwhile,word\r\n"), std::string::npos);
    EXPECT_NE(ini.find("ActiveGroup=3\r\n"), std::string::npos);
}

TEST_F(ExchangeTest, AFailureInsideTheDialogStillRestoresTheMainWindow) {
    Create(IniWith({Record("D")}));
    // The script throws instead of closing the dialog. The exception still reaches the caller, but
    // the four hotkeys and the topmost state must be back by then.
    view.settingsScript = [](TQuorlinSettings&, FakeSettingsView&) -> bool {
        throw std::runtime_error("broken");
    };
    EXPECT_THROW(main->mnuSettingsClick(), std::runtime_error);
    EXPECT_EQ(desk.hotkeys.size(), 4u);
    EXPECT_TRUE(desk.topmost.count(view.handle));
}

TEST_F(ExchangeTest, WithoutADialogTheHotkeysComeBack) {
    Create(IniWith({Record("D")}));
    view.makeSettingsDialog = false;
    main->mnuSettingsClick();
    EXPECT_EQ(desk.hotkeys.size(), 4u);
}

TEST_F(ExchangeTest, FirstActivationWithoutDestinationsOpensTheDestinationPage) {
    desk.commandLine = "Quorlin.exe word";
    Create();
    // Count is no page of the dialog, so the comparison below fails if the script never ran.
    SettingsPage shown = SettingsPage::Count;
    view.settingsScript = [&shown](TQuorlinSettings& d, FakeSettingsView& v) {
        shown = d.ActivePage();
        return PressCancel(d, v);
    };
    main->FormActivate();
    EXPECT_EQ(view.settingsDialogs, 1);
    EXPECT_EQ(shown, SettingsPage::DestSet);
    EXPECT_TRUE(main->cmbWord.items.empty());  // the word is not searched
    // A second activation must not open the dialog again, although the list of destinations is
    // still empty after the cancel.
    main->FormActivate();
    EXPECT_EQ(view.settingsDialogs, 1);
}

TEST_F(ExchangeTest, TheCompatibilityEntryCountsFromTheNextStart) {
    desk.version = OsVersion{1, 4, 10};  // Windows 98, no entry in win.ini
    Create(IniWith({Record("D")}));
    // On Windows 98 a Compati95 of 1 means that win.ini has no entry and 0 that it has one. The
    // tick takes the value from 1 to 0 and writes the entry, but ClicksCaption keeps its answer
    // until a new main window is made.
    ASSERT_EQ(main->IniData().Compati95, 1);
    EXPECT_TRUE(main->ClicksCaption());
    Exchange([](TQuorlinSettings& d) { d.CheckClicked(SC::chkCompati95, true); });
    EXPECT_EQ(main->IniData().Compati95, 0);
    EXPECT_EQ(desk.winIni["Compatibility95\nQuorlin"], "0x00000002");
    EXPECT_TRUE(main->ClicksCaption());  // still the start-up state
    // The next start reads the entry.
    main.reset();
    Create();
    EXPECT_FALSE(main->ClicksCaption());
}

TEST_F(ExchangeTest, RegisteredDestinationsReachTheMainWindow) {
    const testing_support::FakeDict dict = AddDict("辞書");
    Create(IniWith({}));
    Exchange([&](TQuorlinSettings& d) {
        // A drag from the star panel to the dictionary. Mouse points are relative to the panel, so
        // the release at screen point 340, 240 is passed as 240, 40, and it may lie far outside
        // the panel.
        d.MouseDown(SC::pnlDragDropArea, MouseButton::Left, Point{5, 5});
        // The fake view's star panel has its client origin at 100, 200 on the screen.
        d.MouseUp(SC::pnlDragDropArea, MouseButton::Left, Point{340 - 100, 240 - 200});
        d.Click(SC::btnAddHandle);
    });
    ASSERT_EQ(main->IniData().Dictionaries.Count(), 1);
    // The record takes in the box's window handle as a decimal number, after the position and
    // class name.
    EXPECT_EQ(main->IniData().Dictionaries.Items(0).Text,
              "辞書,DictFrame,40,40,Edit," + std::to_string(dict.box) + ",,");
}

}  // namespace
}  // namespace quorlin
