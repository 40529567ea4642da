// The settings dialog's frame and its timing and option pages: load, store, the checks on OK,
// closing, page refreshes, the seconds edits, the exact-title flag, the win.ini compatibility box,
// fonts and help.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "SettingsTestSupport.h"

namespace quorlin {
namespace {

using testing_support::SettingsFixture;
using testing_support::SettingsIni;
using SC = SettingsControl;

// The fake win.ini is keyed by section and entry name, joined with a line break.
const std::string kCompatKey = "Compatibility95\nQuorlin";
// The messages of the checks on OK: kM1 for a hotkey without a key, kM2 for a key used twice, kM3
// for equal group names, kM4 and kM5 for the two times and kM6 for the font size. One failed OK
// shows a single message, which TheFirstFailingCheckWins covers.
const std::string kM1 = "ホットキーの指定内容に不備があります。";
const std::string kM2 =
    "ホットキー・ショートカットキーの指定内容に誤りがあります。\r\n入力内容に重複がないか確認して下さい。";
const std::string kM3 = "グループ名の指定内容に誤りがあります。\r\n入力内容に重複がないか確認して下さい。";
const std::string kM4 =
    "送信開始待ち時間の指定内容が無効です。\r\n0.1 ～ 30.0 の範囲の数値を入力して下さい。";
const std::string kM5 = "送信間隔の指定内容が無効です。\r\n0.1 ～ 30.0 の範囲の数値を入力して下さい。";
const std::string kM6 = "フォントサイズの指定内容が無効です。\r\n1 ～ 99 の範囲の数値を入力して下さい。";

// Every setting differs from its default; the records carry groups and the exact-title flag.
std::string FullIni() {
    // The first record belongs to groups 1 and 3, as its bits are 5 = 1 + 4, and has the
    // exact-title flag set. The second has neither. The entry "001F=a = b" has an equals sign
    // inside its caption, so it checks that the line is split at the first one alone.
    return SettingsIni(
        {"\"辞書 A\",FrameA,40,41,Edit,0,5,1", "\"Dict B\",FrameB,-3,7,TEdit,0,,"},
        "StartDelay=1500\r\nSendInterval=700\r\nX=11\r\nY=22\r\nWidth=333\r\nStayOnTop=0\r\n"
        "SendHotKey=101S\r\nActivateHotKey=110K\r\nNextDicHotKey=010N\r\nPrevDicHotKey=\r\n"
        "ActivateAppHotKey=011M\r\nActivateAppCaption=メモ帳\r\n"
        "DetectClipboardChange=1\r\nAddSlashForCobuildEdict=0\r\nActivateAppBeforeSending=0\r\n"
        "SetFocusToTextOnCobuildEdict=0\r\nSetFocusToTextOnSrd=0\r\nActivateDicAfterward=1\r\n"
        "ChangeEnterFor1stDic=1\r\nCloseSrdNotFoundDlg=0\r\nNoEnterToPDIC=0\r\n"
        "FontName=Arial\r\nFontSize=12\r\nHistory=word,\"two words\"\r\nActiveGroup=3\r\n"
        "ShowGroupCombo=0\r\n",
        "[ActivateAppHotKey]\r\n011A=Notepad\r\n001F=a = b\r\n"
        "[DicGroups]\r\n0=All,011Z\r\n3=Third,010T\r\n");
}

// Compares field by field, so a setting added to TQuorlinIniData needs a line here as well;
// otherwise its loss in the dialog would go unnoticed. Texts are compared for the destinations and
// for each of the groups, with the group number printed on a mismatch.
void ExpectSameSettings(const TQuorlinIniData& a, const TQuorlinIniData& b) {
    EXPECT_EQ(a.StartDelay, b.StartDelay);
    EXPECT_EQ(a.SendInterval, b.SendInterval);
    EXPECT_EQ(a.X, b.X);
    EXPECT_EQ(a.Y, b.Y);
    EXPECT_EQ(a.Width, b.Width);
    EXPECT_EQ(a.StayOnTop, b.StayOnTop);
    EXPECT_EQ(a.SendHotKey, b.SendHotKey);
    EXPECT_EQ(a.ActivateHotKey, b.ActivateHotKey);
    EXPECT_EQ(a.NextDicHotKey, b.NextDicHotKey);
    EXPECT_EQ(a.PrevDicHotKey, b.PrevDicHotKey);
    EXPECT_EQ(a.ActivateAppHotKey, b.ActivateAppHotKey);
    EXPECT_EQ(a.ActivateAppCaption, b.ActivateAppCaption);
    EXPECT_EQ(a.DetectClipboardChange, b.DetectClipboardChange);
    EXPECT_EQ(a.AddSlashForCobuildEdict, b.AddSlashForCobuildEdict);
    EXPECT_EQ(a.ActivateAppBeforeSending, b.ActivateAppBeforeSending);
    EXPECT_EQ(a.SetFocusToTextOnCobuildEdict, b.SetFocusToTextOnCobuildEdict);
    EXPECT_EQ(a.SetFocusToTextOnSrd, b.SetFocusToTextOnSrd);
    EXPECT_EQ(a.ActivateDicAfterward, b.ActivateDicAfterward);
    EXPECT_EQ(a.ChangeEnterFor1stDic, b.ChangeEnterFor1stDic);
    EXPECT_EQ(a.CloseSrdNotFoundDlg, b.CloseSrdNotFoundDlg);
    EXPECT_EQ(a.NoEnterToPDIC, b.NoEnterToPDIC);
    EXPECT_EQ(a.FontName, b.FontName);
    EXPECT_EQ(a.FontSize, b.FontSize);
    EXPECT_EQ(a.ActivateAppList, b.ActivateAppList);
    EXPECT_EQ(a.History, b.History);
    EXPECT_EQ(a.ActiveGroup, b.ActiveGroup);
    EXPECT_EQ(a.ShowGroupCombo, b.ShowGroupCombo);
    EXPECT_EQ(a.Compati95, b.Compati95);
    EXPECT_EQ(a.Dictionaries.Text(), b.Dictionaries.Text());
    for (int n = 0; n < TQuorlinDicGroups::kCount; ++n)
        EXPECT_EQ(a.DicGroups.Items(n).Text, b.DicGroups.Items(n).Text) << n;
}

// --- Load and store ------------------------------------------------------------------------

TEST_F(SettingsFixture, LoadThenStoreGivesBackEverySetting) {
    // No page is touched before OK, so any difference from the source was made by filling the
    // controls and reading them back.
    Open(FullIni());
    EXPECT_TRUE(dlg->FormCloseQuery(true));
    ExpectSameSettings(dlg->GetIniData(), *source);
    // The settings no page shows came through as well, and the file holds the copy.
    EXPECT_EQ(dlg->GetIniData().ActiveGroup, 3);
    EXPECT_EQ(dlg->GetIniData().ActivateAppHotKey, "011M");
    ASSERT_TRUE(IniExists());
    // A second object reads the file from scratch. This checks what was written, where GetIniData
    // would show just the copy in memory. The history with its quoted "two words" and the captions
    // with spaces would be the first to suffer from wrong quoting.
    TQuorlinIniData reread(desk);
    reread.LoadFromIni();
    EXPECT_EQ(reread.History, source->History);
    EXPECT_EQ(reread.ActivateAppList, source->ActivateAppList);
    EXPECT_EQ(reread.Dictionaries.Text(), source->Dictionaries.Text());
}

TEST_F(SettingsFixture, LoadFillsEveryPage) {
    Open(FullIni());
    EXPECT_EQ(dlg->ActivePage(), SettingsPage::General);
    EXPECT_EQ(C(SC::lstDest).items,
              (std::vector<std::string>{"\"辞書 A\",FrameA,40,41,Edit,0,5,1",
                                        "\"Dict B\",FrameB,-3,7,TEdit,0,,"}));
    EXPECT_EQ(C(SC::cmbDicGroup).items.size(), 17u);
    EXPECT_EQ(C(SC::cmbDicGroup).items[3], "Third");
    EXPECT_EQ(C(SC::cmbDicGroup).itemIndex, 0);
    EXPECT_EQ(C(SC::cklDicGroup).items, (std::vector<std::string>{"辞書 A", "Dict B"}));
    // Group 0 takes in every destination, so all are checked and the list is disabled: membership
    // in it can't be edited. The second record is checked here although its group bits are 0.
    EXPECT_EQ(C(SC::cklDicGroup).itemChecked, (std::vector<bool>{true, true}));
    EXPECT_FALSE(C(SC::cklDicGroup).enabled);
    EXPECT_TRUE(C(SC::cklDicGroup).buttonFace);
    EXPECT_TRUE(C(SC::pnlDicGrpAll).visible);
    // The shortcut of the selected group 0, stored as 011Z. The digits stand for Alt, Ctrl and
    // Shift, so Alt is off and the other two are named. The send hotkey 101S below becomes Shift +
    // Alt + S in the same way.
    EXPECT_EQ(C(SC::edtDicGrpShortcut).text, "Ctrl + Shift + Z");
    EXPECT_EQ(C(SC::cmbDictionary).itemIndex, 0);
    EXPECT_TRUE(C(SC::chkDicExactCaption).checked);
    EXPECT_EQ(C(SC::edtSendHotKey).text, "Shift + Alt + S");
    EXPECT_EQ(C(SC::edtActivateHotKey).text, "Ctrl + Alt + K");
    EXPECT_EQ(C(SC::edtPrevDicHotKey).text, "");
    // The text after the first separator stays whole, so the caption "a = b" keeps its own equals
    // sign.
    EXPECT_EQ(C(SC::lstActivateApp).items,
              (std::vector<std::string>{"Ctrl + Shift + A = Notepad", "Shift + F = a = b"}));
    EXPECT_EQ(C(SC::edtStartDelay).text, "1.5");
    EXPECT_EQ(C(SC::edtSendInterval).text, "0.7");
    EXPECT_EQ(C(SC::cmbFontSize).text, "12");
    EXPECT_FALSE(C(SC::chkSetFocusToTextOnCobuildEdict).visible);
    // Every control was drawn once the settings were in.
    for (std::size_t i = 0; i < kSettingsControlCount; ++i)
        EXPECT_TRUE(view.WasRefreshed(static_cast<SC>(i))) << i;
}

TEST_F(SettingsFixture, WithoutDestinationsTheDialogOpensOnDestinations) {
    // An empty destination list changes the start page from General to DestSet. With no dictionary
    // to apply it to, the exact-title box is disabled and unchecked.
    Open(SettingsIni({}));
    EXPECT_EQ(dlg->ActivePage(), SettingsPage::DestSet);
    EXPECT_FALSE(C(SC::chkDicExactCaption).enabled);
    EXPECT_FALSE(C(SC::chkDicExactCaption).checked);
}

TEST_F(SettingsFixture, OkStoresTheEditedPagesAndWritesTheFile) {
    Open(FullIni());
    dlg->CheckClicked(SC::chkStayOnTop, true);
    dlg->CheckClicked(SC::chkShowGroupCombo, true);
    dlg->CheckClicked(SC::chkNoEnterToPDIC, true);
    // The texts go through the same conversions as typed input. "0.3" is stored as 300 and "2",
    // without a decimal point, as 2000, both in milliseconds, while the font size is taken as a
    // whole number.
    dlg->TextChanged(SC::cmbFontSize, "14");
    dlg->TextChanged(SC::edtStartDelay, "0.3");
    dlg->TextChanged(SC::edtSendInterval, "2");
    ASSERT_TRUE(dlg->FormCloseQuery(true));
    const TQuorlinIniData& out = dlg->GetIniData();
    EXPECT_TRUE(out.StayOnTop);
    EXPECT_TRUE(out.ShowGroupCombo);
    EXPECT_TRUE(out.NoEnterToPDIC);
    EXPECT_EQ(out.FontSize, 14);
    EXPECT_EQ(out.StartDelay, 300);
    EXPECT_EQ(out.SendInterval, 2000);
    EXPECT_NE(ReadIni().find("StartDelay=300\r\n"), std::string::npos);
    EXPECT_NE(ReadIni().find("FontSize=14\r\n"), std::string::npos);
}

TEST_F(SettingsFixture, LiveSettingsOfTheOpenerAreSavedAsTheyAreAtOk) {
    Open(FullIni());
    TQuorlinIniData live(desk);
    live.CopyFrom(*source);
    // The dialog keeps the pointer and reads through it at OK, not now: the history and the group
    // changed on the next lines still reach the saved file. The pointed-to data must therefore
    // live until the dialog has closed.
    dlg->SetLiveData(&live);
    live.History = "newer,word";  // the clipboard watch searched meanwhile
    live.ActiveGroup = 0;
    ASSERT_TRUE(dlg->FormCloseQuery(true));
    EXPECT_EQ(dlg->GetIniData().History, "newer,word");
    EXPECT_EQ(dlg->GetIniData().ActiveGroup, 0);
    EXPECT_NE(ReadIni().find("History=newer,word\r\n"), std::string::npos);
}

TEST_F(SettingsFixture, CancelStoresAndWritesNothing) {
    Open(FullIni());
    dlg->CheckClicked(SC::chkStayOnTop, true);
    dlg->TextChanged(SC::edtStartDelay, "9.9");
    // The deletion works on the dialog's own list. After Cancel the stored data must still equal
    // the source, with this destination in it.
    dlg->SelectionChanged(SC::lstDest, 0);
    dlg->Click(SC::btnDelete);
    EXPECT_TRUE(dlg->FormCloseQuery(false));
    EXPECT_FALSE(IniExists());
    EXPECT_TRUE(desk.Calls(PortCall::ReplaceFile).empty());
    ExpectSameSettings(dlg->GetIniData(), *source);
}

TEST_F(SettingsFixture, FailedSaveShowsTheErrorAndKeepsTheDialogOpen) {
    Open(FullIni());
    dlg->CheckClicked(SC::chkStayOnTop, true);
    // The fake file replacement now fails until ClearFailures, so the save fails after all checks
    // have passed.
    desk.Fail(PortCall::ReplaceFile);
    EXPECT_FALSE(dlg->FormCloseQuery(true));
    const std::vector<FakeCall> boxes = desk.Calls(PortCall::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Box(IniPath() + " に書き込めません"));
    EXPECT_EQ(boxes[0].a, mb::OK | mb::ICONERROR);
    EXPECT_EQ(boxes[0].wnd, view.handle);
    // The pages are stored into the copy before the file is written, and a failed write doesn't
    // undo that. The dialog stays open, so a second OK can save the same values.
    EXPECT_TRUE(dlg->GetIniData().StayOnTop);  // the copy keeps what was stored
    // OK again once the file can be written.
    desk.ClearFailures();
    EXPECT_TRUE(dlg->FormCloseQuery(true));
    EXPECT_NE(ReadIni().find("StayOnTop=1\r\n"), std::string::npos);
}

// --- The checks on OK ----------------------------------------------------------------------

TEST_F(SettingsFixture, ChecksOnOkAsOneTable) {
    struct Case {
        const char* what;
        std::function<void(TQuorlinSettings&)> edit;
        std::string message;  // empty: accepted
    };
    // Makes an edit that types a text into a control. The table's texts are string literals, so
    // keeping the bare pointer in the returned function is sound.
    const auto text = [](SC c, const char* t) {
        return [c, t](TQuorlinSettings& d) { d.TextChanged(c, t); };
    };
    // Adds an entry to the list of applications directly, without going through the buttons of its
    // page. The check on OK reads the list's items, so it sees the entry all the same.
    const auto addApp = [](const char* item) {
        return [item](TQuorlinSettings& d) { d.C(SC::lstActivateApp).items.push_back(item); };
    };
    // The times are accepted from 0.1 to 30.0 with both ends included, the font size from 1 to 99.
    // Text that isn't a number is refused with the same message as a value out of range. An empty
    // main hotkey is fine, but two entries of the application list with empty keys count as
    // duplicates.
    const Case cases[] = {
        {"nothing changed", [](TQuorlinSettings&) {}, ""},
        {"modifiers only", text(SC::edtSendHotKey, "Ctrl + "), kM1},
        {"two modifiers only", text(SC::edtPrevDicHotKey, "Ctrl + Shift + "), kM1},
        {"empty hotkeys are fine", text(SC::edtSendHotKey, ""), ""},
        {"send equals activate", text(SC::edtActivateHotKey, "Ctrl + Shift + F"), kM2},
        {"letter case ignored", text(SC::edtActivateHotKey, "ctrl + shift + f"), kM2},
        {"send equals a group shortcut", text(SC::edtSendHotKey, "Ctrl + Shift + G"), kM2},
        {"activate entry equals next", addApp("Ctrl + Shift + N = x"), kM2},
        {"two activate entries", addApp("Ctrl + Shift + M = other"), kM2},
        {"two empty activate keys", [](TQuorlinSettings& d) {
             d.C(SC::lstActivateApp).items = {" = a", " = b"};
         }, kM2},
        {"start 0.05", text(SC::edtStartDelay, "0.05"), kM4},
        {"start 0.1", text(SC::edtStartDelay, "0.1"), ""},
        {"start 30.0", text(SC::edtStartDelay, "30.0"), ""},
        {"start 30.1", text(SC::edtStartDelay, "30.1"), kM4},
        {"start abc", text(SC::edtStartDelay, "abc"), kM4},
        {"start empty", text(SC::edtStartDelay, ""), kM4},
        {"interval 0.05", text(SC::edtSendInterval, "0.05"), kM5},
        {"interval 30.1", text(SC::edtSendInterval, "30.1"), kM5},
        {"interval 30.0", text(SC::edtSendInterval, "30.0"), ""},
        {"size 0", text(SC::cmbFontSize, "0"), kM6},
        {"size -1", text(SC::cmbFontSize, "-1"), kM6},
        {"size empty", text(SC::cmbFontSize, ""), kM6},
        {"size 1", text(SC::cmbFontSize, "1"), ""},
        {"size 99", text(SC::cmbFontSize, "99"), ""},
        {"size 100", text(SC::cmbFontSize, "100"), kM6},
        {"size abc", text(SC::cmbFontSize, "abc"), kM6},
    };
    // All keys here use Ctrl and Shift with different letters: F, K, N and P for the main hotkeys,
    // M for an application and G for group 5. Nothing clashes until a row adds a key that is
    // already taken, such as Ctrl + Shift + G for the send hotkey.
    const std::string ini =
        SettingsIni({"A,F,1,1,Edit,0,,"},
                    "SendHotKey=011F\r\nActivateHotKey=011K\r\nNextDicHotKey=011N\r\n"
                    "PrevDicHotKey=011P\r\n",
                    "[ActivateAppHotKey]\r\n011M=メモ帳\r\n[DicGroups]\r\n5=Five,011G\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh dialog for each row. The box count and the IniExists checks below are meant for
        // this row alone, so they depend on Open leaving no calls and no file from the row before.
        Open(ini);
        c.edit(*dlg);
        const bool closed = dlg->FormCloseQuery(true);
        const std::vector<FakeCall> boxes = desk.Calls(PortCall::MessageBox);
        if (c.message.empty()) {
            EXPECT_TRUE(closed);
            EXPECT_TRUE(boxes.empty());
            EXPECT_TRUE(IniExists());
        } else {
            EXPECT_FALSE(closed);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, Box(c.message));
            EXPECT_EQ(boxes[0].a, mb::OK | mb::ICONWARNING);
            EXPECT_EQ(boxes[0].wnd, view.handle);
            // A refused OK must stop before anything is stored or written: there is no file, and
            // the data still equals what the dialog was opened with.
            EXPECT_FALSE(IniExists());
            ExpectSameSettings(dlg->GetIniData(), *source);  // the failed attempt stored nothing
        }
    }
}

TEST_F(SettingsFixture, SecondsNobodyEditedAreSavedAsLoadedAndNotChecked) {
    // Values a hand-edited file holds that the dialog's one-decimal edits cannot show or would
    // refuse: OK after a change on another page saves them unchanged.
    struct Case {
        const char* ini;
        std::int32_t startDelay, sendInterval;
    };
    // 150 ms is shown as 0.2 and 1234 ms as 1.2, so reading the edits back would change both. 0,
    // 45000, -5 and 99 lie outside the accepted range and would be refused. Since the texts
    // weren't touched, all of them are saved as they were.
    const Case cases[] = {
        {"StartDelay=150\r\nSendInterval=300\r\n", 150, 300},
        {"StartDelay=200\r\nSendInterval=0\r\n", 200, 0},
        {"StartDelay=45000\r\nSendInterval=1234\r\n", 45000, 1234},
        {"StartDelay=-5\r\nSendInterval=99\r\n", -5, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        Open(SettingsIni({"A,F,1,1,Edit,0,,"}, c.ini));
        dlg->CheckClicked(SC::chkStayOnTop, false);
        ASSERT_TRUE(dlg->FormCloseQuery(true));
        EXPECT_TRUE(desk.Calls(PortCall::MessageBox).empty());
        EXPECT_EQ(dlg->GetIniData().StartDelay, c.startDelay);
        EXPECT_EQ(dlg->GetIniData().SendInterval, c.sendInterval);
        EXPECT_NE(ReadIni().find("StartDelay=" + std::to_string(c.startDelay) + "\r\n"),
                  std::string::npos);
        EXPECT_NE(ReadIni().find("SendInterval=" + std::to_string(c.sendInterval) + "\r\n"),
                  std::string::npos);
    }
    // An edit whose text the user changed is checked and stored as it reads; one typed back to
    // the text it was loaded with counts as unchanged.
    Open(SettingsIni({"A,F,1,1,Edit,0,,"}, "StartDelay=150\r\nSendInterval=0\r\n"));
    // 150 was loaded as "0.2", so "0.15" is a change and is read anew. Reading drops the second
    // decimal, which gives 100 and not the former 150.
    dlg->TextChanged(SC::edtStartDelay, "0.15");
    dlg->TextChanged(SC::edtSendInterval, "0.0");  // typed over, the same text as loaded
    EXPECT_TRUE(dlg->FormCloseQuery(true));
    EXPECT_EQ(dlg->GetIniData().StartDelay, 100);
    EXPECT_EQ(dlg->GetIniData().SendInterval, 0);
    Open(SettingsIni({"A,F,1,1,Edit,0,,"}, "StartDelay=150\r\nSendInterval=0\r\n"));
    // The loaded text was "0.0", so this one counts as edited. It also reads as 0, but now the
    // range check applies and refuses it.
    dlg->TextChanged(SC::edtSendInterval, "0.05");
    EXPECT_FALSE(dlg->FormCloseQuery(true));
    EXPECT_EQ(Boxes(), std::vector<std::string>{Box(kM5)});
}

TEST_F(SettingsFixture, ARefusedCheckShowsThePageOfTheControlAndFocusesIt) {
    struct Case {
        SC control;
        const char* text;
        SettingsPage page;
    };
    // Where two hotkeys clash, the focus goes to the later of the two: the next-dictionary key is
    // the one pointed out, not the send hotkey it repeats.
    const Case cases[] = {
        {SC::edtSendHotKey, "Ctrl + ", SettingsPage::Hotkey},
        {SC::edtNextDicHotKey, "Ctrl + Shift + F", SettingsPage::Hotkey},  // the send hotkey's
        {SC::edtStartDelay, "0.05", SettingsPage::Interval},
        {SC::edtSendInterval, "31", SettingsPage::Interval},
        {SC::cmbFontSize, "100", SettingsPage::General},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Open(SettingsIni({"A,F,1,1,Edit,0,,"}, "SendHotKey=011F\r\n"));
        // Starts from a page that holds none of the tabled controls, so the page found after OK
        // must have been chosen by the failed check.
        dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::Various));
        dlg->TextChanged(c.control, c.text);
        // Forgets what the opening and the edits did, so the refresh and the focus seen below
        // belong to the refused OK.
        view.focused.clear();
        view.refreshed.clear();
        EXPECT_FALSE(dlg->FormCloseQuery(true));
        EXPECT_EQ(dlg->ActivePage(), c.page);
        EXPECT_TRUE(view.WasRefreshed(SC::PageControl1));
        ASSERT_FALSE(view.focused.empty());
        EXPECT_EQ(view.focused.back().first, c.control);
    }
    // Duplicate group names: the group combo box of the グループ page.
    Open(SettingsIni({"A,F,1,1,Edit,0,,"}));
    // The answers to the two name prompts, taken in this order. Groups 1 and 2 become "x" and "X",
    // which differ in case alone and so count as equal.
    view.inputAnswers = {std::string("x"), std::string("X")};
    dlg->SelectionChanged(SC::cmbDicGroup, 1);
    dlg->Click(SC::btnChgDicGrpName);
    dlg->SelectionChanged(SC::cmbDicGroup, 2);
    dlg->Click(SC::btnChgDicGrpName);
    view.focused.clear();
    EXPECT_FALSE(dlg->FormCloseQuery(true));
    EXPECT_EQ(dlg->ActivePage(), SettingsPage::Group);
    ASSERT_FALSE(view.focused.empty());
    EXPECT_EQ(view.focused.back().first, SC::cmbDicGroup);
}

TEST_F(SettingsFixture, FullWidthDigitsReadAsTheirAsciiForms) {
    struct Case {
        const char* startDelay;
        const char* fontSize;
        std::int32_t startMs;
        int size;
    };
    // Full-width and ASCII characters may be mixed in one text, the decimal point included: "3０．０"
    // is 30.0 and gives 30000 ms, the upper end of the range.
    const Case cases[] = {
        {"２．５", "１２", 2500, 12},
        {"０．１", "９", 100, 9},
        {"3０．０", "9９", 30000, 99},
        {"１", "８", 1000, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startDelay);
        Open(SettingsIni({"A,F,1,1,Edit,0,,"}));
        dlg->TextChanged(SC::edtStartDelay, c.startDelay);
        dlg->TextChanged(SC::cmbFontSize, c.fontSize);
        ASSERT_TRUE(dlg->FormCloseQuery(true));
        EXPECT_TRUE(desk.Calls(PortCall::MessageBox).empty());
        EXPECT_EQ(dlg->GetIniData().StartDelay, c.startMs);
        EXPECT_EQ(dlg->GetIniData().FontSize, c.size);
    }
    // The second decimal is dropped in full width too: 1.25 seconds gives 1200 ms, not 1250 or
    // 1300.
    EXPECT_EQ(TQuorlinSettings::TextToMsec("１．２５"), 1200);
    // Out of range in full width too.
    Open(SettingsIni({"A,F,1,1,Edit,0,,"}));
    // 31 is read correctly and then refused by the range check, so the message comes from the
    // value and not from the unusual digits.
    dlg->TextChanged(SC::edtStartDelay, "３１");
    EXPECT_FALSE(dlg->FormCloseQuery(true));
    EXPECT_EQ(Boxes(), std::vector<std::string>{Box(kM4)});
}

TEST_F(SettingsFixture, GroupNamesMustDifferIgnoringCase) {
    struct Case {
        const char* a;
        const char* b;
        bool accepted;
    };
    // Letter case as the system's comparison in the user's locale ignores it: full-width,
    // Greek and Cyrillic letters as well as ASCII ones; the width and the kana type count.
    const Case cases[] = {{"Group", "group", false}, {"", "", false}, {"Group", "Gruppe", true},
                          {"辞書", "辞書", false},      {"ＡＢ", "ａｂ", false},
                          {"Α組", "α組", false},        {"Жук", "жук", false},
                          {"ＡＢ", "ＡＣ", true},        {"ＡＢ", "AB", true},
                          {"カナ", "かな", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        Open(SettingsIni({"A,F,1,1,Edit,0,,"}));
        // One answer for each click on the rename button, first for group 4 and then for group 9.
        // The groups aren't neighbours, so the comparison has to cover more than adjacent names.
        // Two groups renamed to an empty name are refused as well.
        view.inputAnswers = {std::string(c.a), std::string(c.b)};
        dlg->SelectionChanged(SC::cmbDicGroup, 4);
        dlg->Click(SC::btnChgDicGrpName);
        dlg->SelectionChanged(SC::cmbDicGroup, 9);
        dlg->Click(SC::btnChgDicGrpName);
        EXPECT_EQ(dlg->FormCloseQuery(true), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(Boxes(), std::vector<std::string>{Box(kM3)});
        }
    }
}

TEST_F(SettingsFixture, TheFirstFailingCheckWins) {
    struct Case {
        std::vector<std::pair<SC, const char*>> texts;
        std::string message;
    };
    // Each row breaks two rules and names the message that must win. Together they give the order:
    // the hotkey form before the font size, duplicate keys before the start delay, the start delay
    // before the interval, and the interval before the font size. The order in which the texts
    // were typed has no influence.
    const Case cases[] = {
        {{{SC::cmbFontSize, "0"}, {SC::edtSendHotKey, "Alt + "}}, kM1},
        {{{SC::edtSendInterval, "0"}, {SC::edtStartDelay, "0"}}, kM4},
        {{{SC::cmbFontSize, "0"}, {SC::edtSendInterval, "0"}}, kM5},
        {{{SC::edtStartDelay, "0"}, {SC::edtActivateHotKey, "Ctrl + Shift + F"}}, kM2},
    };
    for (const Case& c : cases) {
        // No hotkeys are given here, so the last row clashes with the default send hotkey Ctrl +
        // Shift + F.
        Open(SettingsIni({}));
        for (const auto& t : c.texts) dlg->TextChanged(t.first, t.second);
        EXPECT_FALSE(dlg->FormCloseQuery(true));
        EXPECT_EQ(Boxes(), std::vector<std::string>{Box(c.message)});
    }
}

// --- Seconds ------------------------------------------------------------------------------

TEST(SettingsSeconds, TextToMsec) {
    struct Case {
        const char* text;
        std::int32_t msec;
    };
    // The first decimal counts and further ones are cut off, so "0.15" gives 100 and "0.05" gives
    // 0. Outer spaces, a sign and a missing digit on one side of the point are accepted. Anything
    // else that isn't a plain decimal number gives 0, including a comma and an exponent, and a
    // value too large stops at the greatest 32-bit number.
    const Case cases[] = {
        {"1.5", 1500}, {"0.15", 100},  {"0.05", 0},      {"0.3", 300},    {"0.7", 700},
        {"2.3", 2300}, {"30.0", 30000}, {"30.1", 30100}, {"5", 5000},     {".5", 500},
        {"5.", 5000},  {" 2.0 ", 2000}, {"-1.0", -1000}, {"+0.1", 100},   {"abc", 0},
        {"", 0},       {".", 0},        {"1,5", 0},      {"1.5s", 0},     {"1e3", 0},
        {"1.2.3", 0},  {"99999999999", std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TQuorlinSettings::TextToMsec(c.text), c.msec) << '"' << c.text << '"';
}

TEST(SettingsSeconds, MsecToText) {
    struct Case {
        std::int32_t msec;
        const char* text;
    };
    // Rounds to the nearest tenth, with halves going up: 1250 gives 1.3 and 1249 gives 1.2.
    // TextToMsec cuts instead of rounding, so a value that isn't a whole tenth doesn't survive the
    // way there and back: 1250 becomes "1.3" and then 1300.
    const Case cases[] = {{100, "0.1"},  {1000, "1.0"},  {30000, "30.0"},    {0, "0.0"},
                          {1250, "1.3"}, {1249, "1.2"},  {50, "0.1"},        {49, "0.0"},
                          {700, "0.7"},  {123456, "123.5"}, {-1500, "-1.5"}};
    for (const Case& c : cases) EXPECT_EQ(TQuorlinSettings::MsecToText(c.msec), c.text) << c.msec;
    // Every tenth of the accepted range comes back as itself.
    for (std::int32_t ms = 100; ms <= 30000; ms += 100)
        ASSERT_EQ(TQuorlinSettings::TextToMsec(TQuorlinSettings::MsecToText(ms)), ms);
}

TEST_F(SettingsFixture, ArrowPanelsStepOnceWithinTheBounds) {
    struct Case {
        const char* before;
        SC panel;
        const char* after;
        // False where the text reads as 0. That includes "0.05", whose second decimal is dropped:
        // the press then leaves the text and the focus alone.
        bool steps;  // the edit got the focus with the caret at the end
    };
    // The value is brought into the range 0.1 to 30.0 before the step and kept in it afterwards.
    // So 45 becomes 30.0 and a step down gives 29.9, while -2 becomes 0.1 and a step up gives 0.2.
    // "1.25" is read as 1.2, which is why one step up ends at 1.3.
    const Case cases[] = {
        {"30.0", SC::pnlStartDelayUp, "30.0", true}, {"0.1", SC::pnlStartDelayDown, "0.1", true},
        {"45", SC::pnlStartDelayUp, "30.0", true},   {"45", SC::pnlStartDelayDown, "29.9", true},
        {"1.25", SC::pnlStartDelayUp, "1.3", true},  {"1.0", SC::pnlStartDelayDown, "0.9", true},
        {"", SC::pnlStartDelayUp, "", false},        {"abc", SC::pnlStartDelayDown, "abc", false},
        {"0.05", SC::pnlStartDelayUp, "0.05", false}, {"-2", SC::pnlStartDelayUp, "0.2", true},
    };
    Open(SettingsIni({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + (c.panel == SC::pnlStartDelayUp ? " up" : " down"));
        // The same on both edits, each with its own panels.
        const SC panels[] = {c.panel, c.panel == SC::pnlStartDelayUp ? SC::pnlSendIntervalUp
                                                                     : SC::pnlSendIntervalDown};
        const SC edits[] = {SC::edtStartDelay, SC::edtSendInterval};
        for (int k = 0; k < 2; ++k) {
            dlg->TextChanged(edits[k], c.before);
            view.focused.clear();
            dlg->MouseDown(panels[k], MouseButton::Left, Point{3, 3});
            EXPECT_EQ(C(edits[k]).text, c.after);
            // The panel looks pressed even when the text can't be stepped; its look follows the
            // mouse button and not the success of the step.
            EXPECT_EQ(C(panels[k]).bevelOuter, Bevel::Lowered);
            dlg->MouseUp(panels[k], MouseButton::Left, Point{3, 3});
            EXPECT_EQ(C(panels[k]).bevelOuter, Bevel::Raised);
            if (c.steps) {
                ASSERT_EQ(view.focused.size(), 1u);
                // The second value of the pair asks for the caret at the end of the text, so
                // typing can go on there after a step.
                EXPECT_EQ(view.focused[0], std::make_pair(edits[k], true));
            } else {
                EXPECT_TRUE(view.focused.empty());
            }
        }
    }
}

// The look is set from the event itself: lowered on a press, raised on a release. If each event
// flipped it instead, the two presses and one release of a double click would leave the panel
// lowered.
TEST_F(SettingsFixture, ArrowPanelLookFollowsPressAndReleaseNotToggles) {
    Open(SettingsIni({}));
    dlg->TextChanged(SC::edtStartDelay, "1.0");
    // A double click: two presses, one release.
    dlg->MouseDown(SC::pnlStartDelayUp, MouseButton::Left, Point{});
    dlg->MouseDown(SC::pnlStartDelayUp, MouseButton::Left, Point{});
    EXPECT_EQ(C(SC::pnlStartDelayUp).bevelOuter, Bevel::Lowered);
    dlg->MouseUp(SC::pnlStartDelayUp, MouseButton::Left, Point{});
    EXPECT_EQ(C(SC::pnlStartDelayUp).bevelOuter, Bevel::Raised);
    // Two presses from 1.0 make 1.2. The release adds nothing.
    EXPECT_EQ(C(SC::edtStartDelay).text, "1.2");  // one step per press
    // Each press captures the mouse to its panel, so the release off the panel still comes to
    // the panel (at a point outside it), which raises it and lets the capture go.
    for (SC panel : {SC::pnlStartDelayUp, SC::pnlStartDelayDown, SC::pnlSendIntervalUp,
                     SC::pnlSendIntervalDown}) {
        dlg->MouseDown(panel, MouseButton::Left, Point{5, 5});
        EXPECT_EQ(view.capturedPanel, panel);
        dlg->MouseUp(panel, MouseButton::Left, Point{-60, 240});
        EXPECT_EQ(C(panel).bevelOuter, Bevel::Raised);
        // Count stands for no panel here: the release has given the capture back.
        EXPECT_EQ(view.capturedPanel, SC::Count);
    }
    // Another window takes the capture while the button is held: raised as well.
    dlg->MouseDown(SC::pnlSendIntervalDown, MouseButton::Right, Point{});
    EXPECT_EQ(C(SC::pnlSendIntervalDown).bevelOuter, Bevel::Lowered);
    // When the capture is lost no release arrives, so this call is what raises the panel. It also
    // works after a press of the right button, which lowers the panel like the left one.
    dlg->PanelCaptureLost(SC::pnlSendIntervalDown);
    EXPECT_EQ(C(SC::pnlSendIntervalDown).bevelOuter, Bevel::Raised);
    // A stray release leaves it raised.
    dlg->MouseUp(SC::pnlSendIntervalUp, MouseButton::Left, Point{});
    EXPECT_EQ(C(SC::pnlSendIntervalUp).bevelOuter, Bevel::Raised);
}

// --- Page refreshes -----------------------------------------------------------------------

TEST_F(SettingsFixture, DestinationPageRefillsFromTheEditedList) {
    Open(SettingsIni({"A,F,1,1,Edit,0,,", "B,F,2,2,Edit,0,,"}));
    // The selection made here is not kept: when the page is shown again it is refilled, and the
    // list starts with no row selected.
    dlg->SelectionChanged(SC::lstDest, 1);
    dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::Dic));
    dlg->SelectionChanged(SC::cmbDictionary, 1);
    dlg->CheckClicked(SC::chkDicExactCaption, true);
    dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::DestSet));
    // The tick made on another page shows up as the 1 at the end of B's record. Both pages work on
    // one edited list, and the refill on the page change brings that to the list box.
    EXPECT_EQ(C(SC::lstDest).items,
              (std::vector<std::string>{"A,F,1,1,Edit,0,,", "B,F,2,2,Edit,0,,1"}));
    EXPECT_EQ(C(SC::lstDest).itemIndex, -1);
}

TEST_F(SettingsFixture, GroupPageRefillsChecksForTheSelectedGroup) {
    // The bits 4 stand for group 3, so A and C are members and B is not. Selecting entry 3 checks
    // them as true, false, true.
    Open(SettingsIni({"A,F,1,1,Edit,0,4,", "B,F,2,2,Edit,0,0,", "C,F,3,3,Edit,0,4,"}));
    dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::Group));
    dlg->SelectionChanged(SC::cmbDicGroup, 3);
    EXPECT_EQ(C(SC::cklDicGroup).itemChecked, (std::vector<bool>{true, false, true}));
    // Delete the first destination on 送信先, come back.
    dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::DestSet));
    dlg->SelectionChanged(SC::lstDest, 0);
    dlg->Click(SC::btnDelete);
    dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::Group));
    // With A gone the rows move up, and the checks must move with them: B is false and C true.
    // Checks left from the former rows would show true, false.
    EXPECT_EQ(C(SC::cklDicGroup).items, (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(C(SC::cklDicGroup).itemChecked, (std::vector<bool>{false, true}));
    EXPECT_TRUE(C(SC::cklDicGroup).enabled);  // the page keeps its state
    EXPECT_FALSE(C(SC::pnlDicGrpAll).visible);
}

TEST_F(SettingsFixture, DictionaryPageKeepsItsSelection) {
    // Two boxes of one dictionary share a caption; the second one is selected.
    Open(SettingsIni({"Other,F,1,1,Edit,0,,", "Dict,F,2,2,Edit,0,,", "Dict,F,3,3,Edit,0,,1"}));
    dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::Dic));
    dlg->SelectionChanged(SC::cmbDictionary, 1);
    EXPECT_FALSE(C(SC::chkDicExactCaption).checked);
    dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::General));
    dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::Dic));
    // Two entries are named "Dict", so the caption can't tell them apart. The selection follows
    // the record itself, and the unchecked flag confirms that it is the one without the exact
    // title.
    EXPECT_EQ(C(SC::cmbDictionary).itemIndex, 1);  // the record, not the last of its caption
    EXPECT_FALSE(C(SC::chkDicExactCaption).checked);

    // Moved to the top on 送信先, it is found at its new place.
    dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::DestSet));
    dlg->SelectionChanged(SC::lstDest, 1);
    dlg->Click(SC::btnUp);
    dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::Dic));
    // btnUp swapped the selected Dict with Other. The combo box finds the same record at index 0
    // instead of keeping index 1, which now belongs to Other.
    EXPECT_EQ(C(SC::cmbDictionary).itemIndex, 0);

    // Deleted: the last entry of the caption shown, else the first entry.
    dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::DestSet));
    dlg->SelectionChanged(SC::lstDest, 0);
    dlg->Click(SC::btnDelete);
    dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::Dic));
    EXPECT_EQ(C(SC::cmbDictionary).items, (std::vector<std::string>{"Other", "Dict"}));
    // The selected record no longer exists, so its caption is used: the remaining Dict is at index
    // 1. Its own flag is set, hence the check below, although the deleted one was unchecked.
    EXPECT_EQ(C(SC::cmbDictionary).itemIndex, 1);
    EXPECT_TRUE(C(SC::chkDicExactCaption).checked);

    // All deleted: unchecked, disabled, no destination changed.
    dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::DestSet));
    // Deletes row 0 twice, because the second record moves up to row 0 after the first deletion.
    // The selection is set again each time, as a deletion need not leave this row selected.
    for (int i = 0; i < 2; ++i) {
        dlg->SelectionChanged(SC::lstDest, 0);
        dlg->Click(SC::btnDelete);
    }
    dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::Dic));
    EXPECT_TRUE(C(SC::cmbDictionary).items.empty());
    EXPECT_FALSE(C(SC::chkDicExactCaption).enabled);
    EXPECT_FALSE(C(SC::chkDicExactCaption).checked);
}

TEST_F(SettingsFixture, ExactCaptionIsWrittenOnlyForTheSelectedDestination) {
    Open(SettingsIni({"A,F,1,1,Edit,0,,", "B,F,2,2,Edit,0,,"}));
    dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::Dic));
    dlg->SelectionChanged(SC::cmbDictionary, 1);
    dlg->CheckClicked(SC::chkDicExactCaption, true);
    // Changing the selection loads the other record's flag into the box. It must not write the
    // box's old state to the newly selected record, so A stays without a flag.
    dlg->SelectionChanged(SC::cmbDictionary, 0);
    EXPECT_FALSE(C(SC::chkDicExactCaption).checked);
    dlg->SelectionChanged(SC::cmbDictionary, 1);
    EXPECT_TRUE(C(SC::chkDicExactCaption).checked);
    // With no selection nothing is written.
    dlg->SelectionChanged(SC::cmbDictionary, -1);
    // With index -1 there is no record to write to. B keeps the flag set earlier, as the stored
    // text below shows.
    dlg->CheckClicked(SC::chkDicExactCaption, false);
    ASSERT_TRUE(dlg->FormCloseQuery(true));
    const TQuorlinDestInfoStrings& d = dlg->GetIniData().Dictionaries;
    EXPECT_EQ(d.Items(0).Text, "A,F,1,1,Edit,0,,");  // only looked at: unchanged
    EXPECT_EQ(d.Items(1).Text, "B,F,2,2,Edit,0,,1");
}

TEST_F(SettingsFixture, ExactCaptionWithoutDestinationsChangesNothing) {
    Open(SettingsIni({}));
    dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::Dic));
    // The box is disabled while there are no destinations. The click must leave it unchecked and
    // must not reach for a record that doesn't exist.
    dlg->CheckClicked(SC::chkDicExactCaption, true);
    EXPECT_FALSE(C(SC::chkDicExactCaption).checked);
    ASSERT_TRUE(dlg->FormCloseQuery(true));
    EXPECT_EQ(dlg->GetIniData().Dictionaries.Count(), 0);
}

// --- 全般: compatibility box, fonts ------------------------------------------------------

TEST_F(SettingsFixture, Compati95ZeroOneTwo) {
    struct Case {
        bool win98;
        const char* stored;  // win.ini entry, nullptr: absent
        bool enabled, checked;
        bool tick;  // the check box's state set before OK
        // Compati95 after OK: 0 if the entry is present, 1 if it is absent on Windows 98, and 2 on
        // a system where the setting doesn't apply.
        int after;
        const char* entryAfter;
    };
    // On Windows 98 the tick decides: set, it writes the entry, and cleared, it removes an
    // existing one. On the other system the box is disabled, so the tick in the last row has no
    // effect and an entry already in win.ini stays as it is.
    const Case cases[] = {
        {true, "0x00000002", true, true, false, 1, nullptr},
        {true, "0x00000002", true, true, true, 0, "0x00000002"},
        {true, nullptr, true, false, true, 0, "0x00000002"},
        {true, nullptr, true, false, false, 1, nullptr},
        {false, "0x00000002", false, false, false, 2, "0x00000002"},
        {false, nullptr, false, false, true, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.win98 ? "98 " : "NT ") + (c.stored ? "present" : "absent"));
        // Platform 1 with version 4.10 is Windows 98; platform 2 marks the NT line, here version
        // 5.0.
        desk.version = c.win98 ? OsVersion{1, 4, 10} : OsVersion{2, 5, 0};
        // The fake win.ini outlives the dialogs, so an entry written for one row has to be removed
        // before the next.
        desk.winIni.clear();
        if (c.stored) desk.winIni[kCompatKey] = c.stored;
        Open(SettingsIni({}));
        EXPECT_EQ(C(SC::chkCompati95).enabled, c.enabled);
        EXPECT_EQ(C(SC::lblCompati95Desc).enabled, c.enabled);
        EXPECT_EQ(C(SC::btnCompati95Desc).enabled, c.enabled);
        EXPECT_EQ(C(SC::chkCompati95).checked, c.checked);
        dlg->CheckClicked(SC::chkCompati95, c.tick);
        ASSERT_TRUE(dlg->FormCloseQuery(true));
        EXPECT_EQ(dlg->GetIniData().Compati95, c.after);
        if (c.entryAfter) {
            EXPECT_EQ(desk.winIni[kCompatKey], c.entryAfter);
        } else {
            EXPECT_EQ(desk.winIni.count(kCompatKey), 0u);
        }
        // The entry being unchanged isn't enough here: on the NT line no write may be attempted at
        // all, not even of the same value.
        if (!c.win98) {
            EXPECT_TRUE(desk.Calls(PortCall::WriteProfileString).empty());
        }
    }
}

TEST_F(SettingsFixture, CompatibilityExplanation) {
    desk.version = OsVersion{1, 4, 10};
    Open(SettingsIni({}));
    dlg->Click(SC::btnCompati95Desc);
    const std::vector<FakeCall> boxes = desk.Calls(PortCall::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].a, mb::OK | mb::ICONINFORMATION);
    EXPECT_EQ(boxes[0].wnd, view.handle);
    // Searching backwards from position 0 can match at the very start alone, so this tests that
    // the message begins with the text.
    EXPECT_EQ(boxes[0].text.rfind("クォーリン\nWindows98以降では、クォーリンから検索した後で", 0), 0u);
    EXPECT_NE(boxes[0].text.find("[Compatibility95] セクションに Quorlin=0x00000002 という１行"),
              std::string::npos);
    EXPECT_NE(boxes[0].text.find("\r\n\r\nこの設定は、次回のクォーリン起動時から有効となります。\r\n"),
              std::string::npos);
    const std::string last = "各アプリ単独での動作やOS全体の挙動に影響を与えることはありません。";
    // Keeps the subtraction in the next check from wrapping around when the message is shorter
    // than the ending.
    ASSERT_GT(boxes[0].text.size(), last.size());
    EXPECT_EQ(boxes[0].text.substr(boxes[0].text.size() - last.size()), last);

    // Elsewhere the button is disabled and opens nothing.
    desk.version = OsVersion{2, 5, 0};
    Open(SettingsIni({}));
    // The click reaches the handler in spite of the disabled button, so the handler has to do
    // nothing on its own.
    dlg->Click(SC::btnCompati95Desc);
    EXPECT_TRUE(desk.Calls(PortCall::MessageBox).empty());
}

TEST_F(SettingsFixture, FontListIsSortedWithDefaultAndNoVerticalFaces) {
    // Holds a repeated name, a vertical face marked with @ and two names that differ in case. The
    // repeat and the vertical face must go, while "Arial" and "arial" both stay. "Default" isn't
    // in the system's list and is sorted in with the others.
    view.fonts = {"Tahoma", "@ＭＳ ゴシック", "arial", "Arial", "ＭＳ Ｐゴシック", "Tahoma"};
    Open(SettingsIni({}, "FontName=Tahoma\r\n"));
    EXPECT_EQ(C(SC::cmbFontName).items,
              (std::vector<std::string>{"Arial", "arial", "Default", "Tahoma", "ＭＳ Ｐゴシック"}));
    // The stored name decides the selection, so Tahoma is found at its place in the sorted list
    // and not at its place in the system's.
    EXPECT_EQ(C(SC::cmbFontName).itemIndex, 3);
    dlg->SelectionChanged(SC::cmbFontName, 0);
    ASSERT_TRUE(dlg->FormCloseQuery(true));
    EXPECT_EQ(dlg->GetIniData().FontName, "Arial");
}

TEST_F(SettingsFixture, UnlistedFontNameSurvivesOk) {
    // Under another locale the default face is listed under its English name only.
    view.fonts = {"MS PGothic", "Arial"};
    Open(SettingsIni({}));
    ASSERT_EQ(source->FontName, "ＭＳ Ｐゴシック");
    const SettingsControlState& names = C(SC::cmbFontName);
    ASSERT_GE(names.itemIndex, 0);
    // A stored name that the system doesn't list is added to the box and selected. Otherwise OK
    // would store another name or none, after a change that had nothing to do with fonts.
    EXPECT_EQ(names.items[static_cast<std::size_t>(names.itemIndex)], "ＭＳ Ｐゴシック");
    dlg->CheckClicked(SC::chkStayOnTop, false);  // an unrelated change
    ASSERT_TRUE(dlg->FormCloseQuery(true));
    EXPECT_EQ(dlg->GetIniData().FontName, "ＭＳ Ｐゴシック");
    // With no entry selected at all the name stays as well.
    Open(SettingsIni({}, "FontName=Arial\r\n"));
    dlg->SelectionChanged(SC::cmbFontName, -1);
    ASSERT_TRUE(dlg->FormCloseQuery(true));
    EXPECT_EQ(dlg->GetIniData().FontName, "Arial");
}

// --- Help ---------------------------------------------------------------------------------

TEST_F(SettingsFixture, HelpOpensThePageSectionBesideTheExecutable) {
    // The help page is looked for next to this program file, under the same name with the ending
    // html. The space in the folder name makes the address need escaping.
    desk.moduleFileName = "C:\\Program Files\\Quorlin\\Quorlin.exe";
    Open(SettingsIni({"A,F,1,1,Edit,0,,"}));
    struct Case {
        SettingsPage page;
        const char* anchor;
    };
    // Each page has its own anchor in the single help file. General is the page the dialog opens
    // on here, so its row also covers selecting the page that is already shown.
    const Case cases[] = {{SettingsPage::General, "page-general"},
                          {SettingsPage::DestSet, "page-destinations"},
                          {SettingsPage::Group, "page-groups"},
                          {SettingsPage::Dic, "page-dictionaries"},
                          {SettingsPage::Hotkey, "page-hotkeys"},
                          {SettingsPage::Interval, "page-intervals"},
                          {SettingsPage::Various, "page-options"}};
    for (const Case& c : cases) {
        dlg->SelectionChanged(SC::PageControl1, static_cast<int>(c.page));
        dlg->Click(SC::btnHelp);
        ASSERT_FALSE(desk.shellOpened.empty());
        // Backslashes become slashes and the space becomes %20, while the # before the anchor
        // stays as it is, since it starts the fragment.
        EXPECT_EQ(desk.shellOpened.back(),
                  std::string("file:///C:/Program%20Files/Quorlin/Quorlin.html#") + c.anchor);
        EXPECT_EQ(desk.Calls(PortCall::ShellOpen).back().wnd, view.handle);
    }
    // For a network path the server takes the host's place, so two slashes follow "file:" and not
    // three. The # inside the folder name must become %23, or the rest of the path would be read
    // as the fragment.
    EXPECT_EQ(TQuorlinSettings::HelpUrl("\\\\server\\share\\Q#1\\Quorlin.html", SettingsPage::Dic),
              "file://server/share/Q%231/Quorlin.html#page-dictionaries");
}

TEST_F(SettingsFixture, HelpThatCannotBeOpenedSaysSoWithItsPath) {
    desk.moduleFileName = "C:\\Quorlin\\Quorlin.exe";
    Open(SettingsIni({}));
    // Leaves just the calls of the help click in the log, so the single message box counted below
    // is the one about the help file.
    desk.ClearLog();
    desk.Fail(PortCall::ShellOpen);
    dlg->Click(SC::btnHelp);
    const auto boxes = desk.Calls(PortCall::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].wnd, view.handle);
    EXPECT_EQ(boxes[0].a, mb::OK | mb::ICONERROR);
    EXPECT_EQ(boxes[0].text, "クォーリン\nヘルプファイルを開けません。\r\nC:\\Quorlin\\Quorlin.html");
}

TEST(SettingsHelp, EveryPageHasItsSectionInTheHelpPage) {
    // The help page is found from this source file's own path, so the test needs the source tree
    // in place when it runs.
    const std::filesystem::path html =
        std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "resources" / "Quorlin.html";
    std::ifstream in(html, std::ios::binary);
    ASSERT_TRUE(in) << html;
    // The parentheses around the first iterator are needed: without them the line would declare a
    // function instead of a string.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Goes up to Count, so a page added to the enumeration is checked without a change here and
    // fails until the help page has a section with its id.
    for (int p = 0; p < static_cast<int>(SettingsPage::Count); ++p) {
        const std::string anchor = TQuorlinSettings::HelpAnchor(static_cast<SettingsPage>(p));
        EXPECT_NE(text.find("id=\"" + anchor + "\""), std::string::npos) << anchor;
    }
    EXPECT_EQ(TQuorlinSettings::HelpContext(SettingsPage::General), 21);
    EXPECT_EQ(TQuorlinSettings::HelpContext(SettingsPage::Various), 65);
}

}  // namespace
}  // namespace quorlin
