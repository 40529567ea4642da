// The main window's own handlers: creation, layout, sizing, closing, menu items.
#include <gtest/gtest.h>

#include "MainTestSupport.h"

namespace quorlin {
namespace {

using testing_support::IniWith;
using testing_support::MainFixture;
using testing_support::Record;

// Adds nothing to the fixture and only gives these tests their own suite name. They build the
// window with Create, which takes the text of the settings file, then call its handlers directly
// and look at `view`, `desk` and the file that ReadIni returns.
class MainWindowTest : public MainFixture {};

// Expected rectangles in client coordinates. `group` is compared only when the group box is shown,
// so the row without it leaves it empty.
struct LayoutCase {
    const char* name;
    bool showGroupCombo;
    int fontSize;
    int dpi;
    Rect word, send, group;
    int clientHeight;
};

class LayoutTest : public MainFixture, public ::testing::WithParamInterface<LayoutCase> {};

// The word box's height decides the rest. With a client width of 209 and a margin of 8, the
// button's right edge is at 201; a height of 20 makes it 40 wide, so it starts at 161 and the word
// box ends at 153. The group box adds a second row: 28 + 8 + 20 + 8 = 64, against 28 + 8 = 36
// without it. At 144 dpi the margin is 12 and the height 26, which gives 12 + 26 + 12 + 26 + 12 =
// 88.
TEST_P(LayoutTest, ControlsFollowTheWordBoxHeight) {
    const LayoutCase& lc = GetParam();
    // Set before Create, because the bounds are checked right after creation with no further
    // layout call.
    view.dpi = lc.dpi;
    Create(std::string("[Quorlin]\r\nWidth=225\r\nShowGroupCombo=") +
           (lc.showGroupCombo ? "1" : "0") + "\r\nFontSize=" + std::to_string(lc.fontSize) +
           "\r\n");
    EXPECT_EQ(main->cmbWord.bounds, lc.word);
    EXPECT_EQ(main->btnSend.bounds, lc.send);
    EXPECT_EQ(view.ClientHeight(), lc.clientHeight);
    EXPECT_EQ(main->cmbGroupName.visible, lc.showGroupCombo);
    if (lc.showGroupCombo) {
        EXPECT_EQ(main->cmbGroupName.bounds, lc.group);
    }
    // The button is twice as wide as tall and ends 8 pixels inside the client area.
    EXPECT_EQ(main->btnSend.bounds.width(), 2 * main->btnSend.bounds.height());
    // Compared with the word box's left edge, so the check also holds for a scaled margin: 209 -
    // 201 = 8 at 96 dpi and 209 - 197 = 12 at 144 dpi.
    EXPECT_EQ(view.ClientWidth() - main->btnSend.bounds.right, main->cmbWord.bounds.left);
    // A second pass changes nothing.
    main->LayoutControls();
    // The layout also sets the client height, so a result that depended on the earlier height
    // would drift with each pass.
    EXPECT_EQ(main->cmbWord.bounds, lc.word);
    EXPECT_EQ(view.ClientHeight(), lc.clientHeight);
}

// Client width 209 (window 225 minus the fake frame of 16).
INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutTest,
    ::testing::Values(
        LayoutCase{"combo", true, 9, 96, {8, 8, 153, 28}, {161, 8, 201, 28}, {8, 36, 202, 56}, 64},
        LayoutCase{"nocombo", false, 9, 96, {8, 8, 153, 28}, {161, 8, 201, 28}, {}, 36},
        LayoutCase{"bigfont", true, 14, 96, {8, 8, 139, 35}, {147, 8, 201, 35}, {8, 43, 202, 70},
                   78},
        LayoutCase{"dpi144", true, 9, 144, {12, 12, 133, 38}, {145, 12, 197, 38},
                   {12, 50, 198, 76}, 88}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, SizingKeepsTheHeight) {
    Create("[Quorlin]\r\nX=40\r\nY=50\r\nWidth=300\r\n");
    const Rect before = view.WindowRect();
    EXPECT_EQ(before.left, 40);
    EXPECT_EQ(before.top, 50);
    EXPECT_EQ(before.width(), 300);
    Rect proposed{10, 0, 400, 500};  // left edge dragged, and top and bottom too
    // WMSizing corrects the rectangle in place. The new left and right edges are accepted, while
    // the top 0 and bottom 500 give way to the window's current ones.
    main->WMSizing(proposed);
    EXPECT_EQ(proposed.left, 10);
    EXPECT_EQ(proposed.right, 400);
    EXPECT_EQ(proposed.top, before.top);
    EXPECT_EQ(proposed.bottom, before.bottom);
}

// The narrowest window is the one whose word box has exactly its minimum width. Because the
// button's width follows from the font height, that window width differs between the cases and is
// not written here as a number.
TEST_F(MainWindowTest, SizingStopsWhereTheWordBoxKeepsItsMinimumWidthAtEveryDpi) {
    struct Case {
        int dpi;
        int fontSize;
    };
    for (const Case& c : {Case{96, 9}, Case{144, 9}, Case{144, 14}, Case{192, 9}}) {
        view.dpi = c.dpi;
        Create("[Quorlin]\r\nX=40\r\nY=50\r\nWidth=600\r\nFontSize=" +
               std::to_string(c.fontSize) + "\r\n");
        const Rect before = view.WindowRect();
        // 64 pixels of the 96-dpi design, scaled.
        const int wordBoxMinimum = (64 * c.dpi + 48) / 96;
        const std::string name = std::to_string(c.dpi) + " dpi, " + std::to_string(c.fontSize) + " pt";

        // A window of 60 pixels is narrower than the smallest word box alone, so the proposal has
        // to be widened in every case.
        Rect right{before.left, before.top, before.left + 60, before.bottom};  // right edge dragged in
        main->WMSizing(right);
        EXPECT_EQ(right.left, before.left) << name;
        // The corrected rectangle is applied and laid out by hand, so that the word box's real
        // width can be measured. Equality shows that the limit is neither too small nor larger
        // than needed.
        view.SetWindowBounds(right.left, right.top, right.width());
        main->FormResize();
        EXPECT_EQ(main->cmbWord.bounds.width(), wordBoxMinimum) << name;
        EXPECT_EQ(main->MinimumWidth(), right.width()) << name;

        // Back to the starting bounds, so that before.right is the window's right edge again when
        // the left one is dragged.
        view.SetWindowBounds(before.left, before.top, before.width());
        main->FormResize();
        Rect left{before.right - 60, before.top, before.right, before.bottom};  // left edge
        main->WMSizing(left);
        // The edge that was not dragged must stay. The missing width is added on the left, or the
        // window would slide to the right under the mouse.
        EXPECT_EQ(left.right, before.right) << name;
        EXPECT_EQ(left.width(), main->MinimumWidth()) << name;

        // 500 pixels lie above the minimum in all four cases, so the proposal must pass unchanged.
        Rect wide{before.left, before.top, before.left + 500, before.bottom};  // wide enough
        main->WMSizing(wide);
        EXPECT_EQ(wide.width(), 500) << name;
        // Removes this window before the next round changes view.dpi and creates another.
        main.reset();
    }
}

TEST_F(MainWindowTest, CreationAppliesTheSettings) {
    Create("[Quorlin]\r\nStayOnTop=0\r\nDetectClipboardChange=1\r\nFontName=Arial\r\n"
           "FontSize=12\r\n");
    EXPECT_FALSE(main->FindMenuItem(MainMenuId::AlwaysOnTop)->checked);
    EXPECT_TRUE(main->FindMenuItem(MainMenuId::DetectClipboardChange)->checked);
    const auto topmost = desk.Calls(PortCall::SetTopmost);
    // Fatal, because the next check indexes the list. Creation is to set the topmost state once,
    // with 0 for StayOnTop=0.
    ASSERT_EQ(topmost.size(), 1u);
    EXPECT_EQ(topmost[0].a, 0u);
    for (const FontSpec* f : {&main->cmbWord.font, &main->btnSend.font, &main->cmbGroupName.font})
        EXPECT_EQ(*f, (FontSpec{"Arial", 12}));
    // Creating the window has also put it into the clipboard viewer chain.
    EXPECT_EQ(desk.clipboardViewer, view.handle);
    EXPECT_EQ(main->caption, "クォーリン");
}

TEST_F(MainWindowTest, HistoryOfMoreThanThirtyShowsThirtyAndKeepsTheText) {
    std::string history;
    // Builds "h0,h1,...,h34"; the comma goes in front of every name but the first.
    for (int i = 0; i < 35; ++i) history += (i ? "," : "") + std::string("h") + std::to_string(i);
    Create("[Quorlin]\r\nHistory=" + history + "\r\n");
    ASSERT_EQ(main->cmbWord.items.size(), 30u);
    EXPECT_EQ(main->cmbWord.items.front(), "h0");
    EXPECT_EQ(main->cmbWord.items.back(), "h29");
    bool canClose = false;
    main->FormCloseQuery(canClose);
    // The stored text must not be rebuilt from the 30 items shown, or h30 to h34 would be lost on
    // closing. The line break in the search makes sure that nothing follows h34.
    EXPECT_NE(ReadIni().find("History=" + history + "\r\n"), std::string::npos);
}

TEST_F(MainWindowTest, CloseStoresPlaceWidthAndSettings) {
    Create("[Quorlin]\r\nX=1\r\nY=2\r\nWidth=250\r\n[Other]\r\nkeep=me\r\n");
    // The window is moved behind the program's back, so the stored numbers must come from the
    // window at closing time and not from the settings read at the start. A negative X is stored
    // as it is.
    desk.Window(view.handle).rect = {-30, 700, -30 + 410, 780};
    main->mniAlwaysOnTopClick();
    // Starts as false, so the true checked below can only come from the handler.
    bool canClose = false;
    main->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    const std::string ini = ReadIni();
    EXPECT_NE(ini.find("X=-30\r\n"), std::string::npos);
    EXPECT_NE(ini.find("Y=700\r\n"), std::string::npos);
    EXPECT_NE(ini.find("Width=410\r\n"), std::string::npos);
    EXPECT_NE(ini.find("StayOnTop=0\r\n"), std::string::npos);
    // Saving changes the program's own section and leaves others in the file alone.
    EXPECT_NE(ini.find("[Other]\r\nkeep=me\r\n"), std::string::npos);
}

TEST_F(MainWindowTest, CloseWhileMinimisedStoresTheRestoredPlaceAndWidth) {
    Create("[Quorlin]\r\nX=1\r\nY=2\r\nWidth=250\r\n");
    FakeWindow& w = desk.Window(view.handle);
    // The expected numbers come from this rectangle: 60, 70 and width 333. Taking the current one
    // instead would store 0, 744 and width 160, and the window would come back at the icon's
    // place.
    w.normalRect = {60, 70, 60 + 333, 70 + 86};
    w.rect = {0, 744, 160, 768};  // the icon's rectangle
    w.iconic = true;
    view.minimized = true;
    bool canClose = false;
    main->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    const std::string ini = ReadIni();
    EXPECT_NE(ini.find("X=60\r\nY=70\r\nWidth=333\r\n"), std::string::npos) << ini;
}

TEST_F(MainWindowTest, CloseWithAReadOnlyFileClosesSilentlyAndLeavesIt) {
    Create("[Quorlin]\r\nX=1\r\n");
    const std::string before = ReadIni();
    const auto path = std::filesystem::path(desk.moduleFileName).replace_extension(".ini");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    // Gives the window a new place, so there is something to store and the unchanged file below
    // means that nothing was written.
    desk.Window(view.handle).rect = {5, 6, 300, 90};
    bool canClose = false;
    main->FormCloseQuery(canClose);
    // Write access comes back before the checks, so the file does not stay read-only whatever they
    // report.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(desk.Calls(PortCall::MessageBox).empty());
    // With a read-only file the save gives up before the replacing step; in the next test that
    // step is tried and fails.
    EXPECT_TRUE(desk.Calls(PortCall::ReplaceFile).empty());
    EXPECT_EQ(ReadIni(), before);
}

TEST_F(MainWindowTest, CloseWithAnUnwritableFileClosesSilently) {
    Create("[Quorlin]\r\nX=1\r\n");
    const std::string before = ReadIni();
    // The file itself can be written here and only the replacing call fails. The old content must
    // survive whole, and the window must still close without a message.
    desk.Fail(PortCall::ReplaceFile);
    bool canClose = false;
    main->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(desk.Calls(PortCall::MessageBox).empty());
    EXPECT_EQ(ReadIni(), before);
}

TEST_F(MainWindowTest, AlwaysOnTopToggles) {
    Create();
    ASSERT_TRUE(main->FindMenuItem(MainMenuId::AlwaysOnTop)->checked);
    // Creation makes a SetTopmost call of its own; without clearing the log the count below would
    // include it.
    desk.ClearLog();
    main->MenuCommand(MainMenuId::AlwaysOnTop);
    EXPECT_FALSE(main->IniData().StayOnTop);
    EXPECT_FALSE(main->FindMenuItem(MainMenuId::AlwaysOnTop)->checked);
    ASSERT_EQ(desk.Calls(PortCall::SetTopmost).size(), 1u);
    EXPECT_EQ(desk.Calls(PortCall::SetTopmost)[0].a, 0u);
    main->MenuCommand(MainMenuId::AlwaysOnTop);
    EXPECT_TRUE(main->IniData().StayOnTop);
}

// The version is the one project() in CMakeLists.txt sets, handed to this test separately.
TEST_F(MainWindowTest, AboutBoxShowsTheSixLines) {
    Create();
    main->MenuCommand(MainMenuId::About);
    const auto boxes = desk.Calls(PortCall::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].a, mb::OK | mb::ICONINFORMATION);
    EXPECT_EQ(boxes[0].text,
              "クォーリンのバージョン情報\n"
              "複数辞書ソフトの一括検索ツール「クォーリン」\r\nVersion " QUORLIN_PROJECT_VERSION
              "\r\n\r\n"
              "Copyright (C) 2026 Quorlin developers\r\n\r\n"
              "遺伝子組み換え大豆は使用していません。");
}

TEST_F(MainWindowTest, HelpOpensThePageBesideTheExecutable) {
    Create();
    main->MenuCommand(MainMenuId::Help);
    ASSERT_EQ(desk.shellOpened.size(), 1u);
    EXPECT_EQ(desk.shellOpened[0], (dir / "Quorlin.html").string());
}

TEST_F(MainWindowTest, HelpThatCannotBeOpenedSaysSoWithItsPath) {
    // As in a system where no program opens .html files.
    Create();
    desk.ClearLog();
    // Makes the open call itself fail, so the message must come from the command checking its
    // result.
    desk.Fail(PortCall::ShellOpen);
    main->MenuCommand(MainMenuId::Help);
    const auto boxes = desk.Calls(PortCall::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].wnd, view.handle);
    EXPECT_EQ(boxes[0].a, mb::OK | mb::ICONERROR);
    EXPECT_EQ(boxes[0].text, "クォーリン\nヘルプファイルを開けません。\r\n" +
                                 (dir / "Quorlin.html").string());
}

TEST_F(MainWindowTest, ExitRequestsClose) {
    Create();
    main->MenuCommand(MainMenuId::Exit);
    // The command only asks the view to close, and does so once; FormCloseQuery is not run by this
    // test.
    EXPECT_EQ(view.closeRequests, 1);
}

TEST_F(MainWindowTest, MenuHasEveryItemInOrder) {
    Create();
    std::vector<std::string> names;
    for (const MenuItemModel& m : main->pmnPopupMenu) names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"mniAlwaysOnTop", "mniDetectClipboardChange", "N3",
                                               "mniDicGrpRoot", "mnuIppatsuRoot",
                                               "mniSepUnderDicGrp", "mnuSettings",
                                               "mniSendResults", "mniHelp",
                                               "About1", "N6", "Exit1"}));
    const MenuItemModel* ippatsu = main->FindMenuItem("mnuIppatsuRoot");
    // These settings give the submenu nothing to show, so it is hidden, yet its items and
    // shortcuts exist.
    EXPECT_FALSE(ippatsu->visible);
    std::vector<std::uint16_t> keys;
    for (const MenuItemModel& m : ippatsu->items) keys.push_back(m.shortcut);
    // Seven items in order: the second has no shortcut, and the others count up from 0x70 to 0x75
    // without a gap.
    EXPECT_EQ(keys, (std::vector<std::uint16_t>{0x70, 0, 0x71, 0x72, 0x73, 0x74, 0x75}));
}

TEST_F(MainWindowTest, DestroyLeavesTheChainAndFreesTheHotkeys) {
    desk.clipboardViewer = 0x777;  // another viewer was there first
    Create();
    // The window has to remember the viewer it displaced, because FormDestroy hands the place back
    // to it; otherwise the chain would end at a window that is gone.
    EXPECT_EQ(main->FNextClipViewer, 0x777u);
    // Shows that creation registered some hotkeys, without which the empty list at the end would
    // prove nothing.
    EXPECT_FALSE(desk.hotkeys.empty());
    main->FormDestroy();
    EXPECT_EQ(desk.clipboardViewer, 0x777u);
    EXPECT_TRUE(desk.hotkeys.empty());
}

TEST_F(MainWindowTest, ActivationFocusesTheWordBoxOnlyWhenVisible) {
    Create(IniWith({Record("Dict A")}));
    view.visible = false;
    main->FormActivate();
    EXPECT_EQ(view.focusRequests, 0);
    // An activation while hidden leaves no trace, so the first visible one still counts as the
    // first.
    EXPECT_FALSE(main->FActivated);
    view.visible = true;
    main->FormActivate();
    main->FormActivate();
    // Two visible activations make two requests: the focus is set each time and not only while
    // FActivated is still false.
    EXPECT_EQ(view.focusRequests, 2);
    EXPECT_TRUE(main->FActivated);
}

}  // namespace
}  // namespace quorlin
