// The settings dialog's 送信先, ホットキー and グループ pages: the star's drop record, the list of
// destinations, key capture, the activate-an-application list and the group editor.
#include <gtest/gtest.h>

#include "SettingsTestSupport.h"

namespace quorlin {
namespace {

using testing_support::SettingsFixture;
using testing_support::SettingsIni;
using SC = SettingsControl;

// Expected when a hotkey text ends in modifiers only, such as "Ctrl + ", with no key after them.
const std::string kM1 = "ホットキーの指定内容に不備があります。";
// Expected on OK when two hotkeys or shortcuts use the same combination, whichever pages they were
// entered on.
const std::string kM2 =
    "ホットキー・ショートカットキーの指定内容に誤りがあります。\r\n入力内容に重複がないか確認して下さい。";
// Expected when the hotkey text is empty or the caption is empty or blank, provided the hotkey
// text is not itself incomplete.
const std::string kBothNeeded = "ホットキーとウィンドウタイトルは両方とも指定する必要があります。";

// The ShiftState initialisers run Shift, Alt, Ctrl. The inline ones further down use the same
// order, so ShiftState{true, true, false} is Shift + Alt and ShiftState{true, false, true} is Ctrl
// + Shift.
constexpr ShiftState kNone{};
constexpr ShiftState kCtrl{false, false, true};
constexpr ShiftState kShift{true, false, false};
constexpr ShiftState kAlt{false, true, false};
constexpr ShiftState kCtrlAlt{false, true, true};

// Puts a fake frame and its child box on the fake desktop, then drives the star panel with mouse
// events. AddDictionary only fills the desktop; each test opens the dialog itself.
class PickerTest : public SettingsFixture {
protected:
    // A dictionary frame at (300, 200) with its box at 320..520 x 230..250.
    void AddDictionary(const std::string& title = "辞書 One", const std::string& frameClass = "DictFrame",
                       const std::string& boxClass = "Edit") {
        // Rectangles are left, top, right, bottom in screen coordinates, for the child as well.
        // The frame goes in first because the box needs its handle as parent.
        FakeWindow f;
        f.title = title;
        f.className = frameClass;
        f.rect = {300, 200, 600, 400};
        frame = desk.AddWindow(f);
        FakeWindow b;
        b.parent = frame;
        b.className = boxClass;
        b.rect = {320, 230, 520, 250};
        box = desk.AddWindow(b);
    }
    // The star panel's client point over a screen point (its origin is view.panelOrigin).
    Point Client(int screenX, int screenY) const {
        // MouseMove and MouseUp take points relative to the panel, while the tests think in screen
        // positions, so the origin is subtracted here. Panel points may be negative or far outside
        // the panel during a drag.
        return Point{screenX - view.panelOrigin.x, screenY - view.panelOrigin.y};
    }
    // A complete drag: press inside the star, one move and a release at the same target. The move
    // matters, because it already changes the text in edtHandle before the release decides the
    // record.
    void DragTo(int screenX, int screenY) {
        dlg->MouseDown(SC::pnlDragDropArea, MouseButton::Left, Point{12, 12});
        dlg->MouseMove(SC::pnlDragDropArea, Client(screenX, screenY));
        dlg->MouseUp(SC::pnlDragDropArea, MouseButton::Left, Client(screenX, screenY));
    }
    // Records hold the window handle as decimal text.
    std::string H(Wnd w) const { return std::to_string(w); }

    // Zero means that no window has been added yet; the test that loops over several frames relies
    // on this to know whether there is one to destroy.
    Wnd frame = 0, box = 0;
};

// --- The drop -----------------------------------------------------------------------------

TEST_F(PickerTest, DropOnABoxInAFrameRecordsTheFrameAndTheBox) {
    AddDictionary();
    Open(SettingsIni({}));
    // There is no move between press and release here, so the release alone must find the window
    // and write the record.
    dlg->MouseDown(SC::pnlDragDropArea, MouseButton::Left, Point{12, 12});
    EXPECT_TRUE(dlg->Dragging());
    EXPECT_EQ(C(SC::pnlDragDropArea).text, "");
    EXPECT_EQ(view.dragStates, std::vector<bool>{true});
    dlg->MouseUp(SC::pnlDragDropArea, MouseButton::Left, Client(347, 241));
    EXPECT_FALSE(dlg->Dragging());
    EXPECT_EQ(C(SC::pnlDragDropArea).text, "★");
    EXPECT_EQ(view.dragStates, (std::vector<bool>{true, false}));
    // The fields are title, frame class, x and y offset, control class, handle, group bits and one
    // more, the last two empty here. The offset is the drop point less the frame's corner: 347 -
    // 300 = 47 and 241 - 200 = 41. The title is quoted because it holds a space.
    EXPECT_EQ(C(SC::edtHandle).text, "\"辞書 One\",DictFrame,47,41,Edit," + H(box) + ",,");
    EXPECT_TRUE(C(SC::lstDest).items.empty());  // the list is not touched by a drop
    ASSERT_FALSE(view.outlines.empty());
    // An empty rectangle as the last outline means that nothing stays outlined on the screen after
    // the drop.
    EXPECT_EQ(view.outlines.back(), Rect{});
}

// The popup is tied to the frame by owner, not by parent. Title and class must come from the owner
// at the end of that chain, while control class and handle still come from the window under the
// pointer.
TEST_F(PickerTest, DropOnAnOwnedPopupsChildClimbsToTheOwner) {
    AddDictionary("Owner", "OwnerFrame");
    FakeWindow popup;
    popup.title = "Popup";
    popup.className = "PopupClass";
    popup.owner = frame;
    popup.rect = {700, 100, 900, 300};
    const Wnd pop = desk.AddWindow(popup);
    FakeWindow child;
    child.parent = pop;
    child.className = "ComboBox";
    child.rect = {710, 110, 890, 130};
    const Wnd inner = desk.AddWindow(child);
    Open(SettingsIni({}));
    // The point lies above the owner's top edge: 720 - 300 = 420 across, but 120 - 200 = -80 down.
    DragTo(720, 120);
    // Offsets from the owner's corner, which may be negative.
    EXPECT_EQ(C(SC::edtHandle).text, "Owner,OwnerFrame,420,-80,ComboBox," + H(inner) + ",,");
}

TEST_F(PickerTest, DropOnNothingRecordsNothing) {
    AddDictionary();
    Open(SettingsIni({}));
    DragTo(347, 241);
    const std::string first = C(SC::edtHandle).text;
    // The move to an empty spot blanks the text, so the release has to bring the earlier record
    // back rather than just leave the edit alone.
    DragTo(5000, 5000);
    EXPECT_EQ(C(SC::edtHandle).text, first);
    EXPECT_EQ(C(SC::pnlDragDropArea).text, "★");
    EXPECT_FALSE(dlg->Dragging());
}

// Title and control class are both limited to 255 bytes, counted in the double-byte encoding. With
// 254 single bytes a two-byte character would end at 256 and is dropped; with 253 it ends at 255
// and fits.
TEST_F(PickerTest, LongTitleAndClassAreCutAtACharacterBoundary) {
    struct Case {
        std::string title, boxClass;
        std::string caption, control;  // as recorded
    };
    const std::string a254(254, 'a'), c254(254, 'C');
    const Case cases[] = {
        // A double-byte character across the 255th byte is dropped whole.
        {a254 + "あ", c254 + "漢", a254, c254},
        // One that ends exactly at byte 255 stays.
        {std::string(253, 'a') + "あ", std::string(253, 'C') + "漢", std::string(253, 'a') + "あ",
         std::string(253, 'C') + "漢"},
        {std::string(300, 'a'), std::string(300, 'C'), std::string(255, 'a'), std::string(255, 'C')},
    };
    for (const Case& c : cases) {
        // The frames of all cases share one place on the desktop, so the previous one has to go
        // first or two frames would lie under the drop point.
        if (frame != 0) desk.DestroyWindow(frame);
        AddDictionary(c.title, "Frame", c.boxClass);
        Open(SettingsIni({}));
        DragTo(347, 241);
        // The text is parsed back into fields, so the check covers the cut and the field layout
        // together. Half a character left at the end could swallow the comma after it and shift
        // the later fields.
        const TQuorlinDestInfo record(C(SC::edtHandle).text);
        EXPECT_EQ(record.Caption(), c.caption);
        EXPECT_EQ(record.ControlClass(), c.control);
        // The record still has its fields where they belong.
        EXPECT_EQ(record.FrameClass(), "Frame");
        EXPECT_EQ(record.OffsetX(), "47");
        EXPECT_EQ(record.Handle(), H(box));
        EXPECT_EQ(record.GetField(TQuorlinDestInfo::Field::fGroupBits), "");
    }
}

TEST_F(PickerTest, OnlyTheLeftButtonDrags) {
    AddDictionary();
    Open(SettingsIni({}));
    dlg->MouseDown(SC::pnlDragDropArea, MouseButton::Right, Point{12, 12});
    EXPECT_FALSE(dlg->Dragging());
    dlg->MouseUp(SC::pnlDragDropArea, MouseButton::Right, Client(347, 241));
    EXPECT_TRUE(view.dragStates.empty());
    EXPECT_EQ(C(SC::edtHandle).text, "");
    // A release without a press on the star records nothing.
    dlg->MouseUp(SC::pnlDragDropArea, MouseButton::Left, Client(347, 241));
    EXPECT_EQ(C(SC::edtHandle).text, "");
    // Without a drag the dialog must not even look for a window under the point.
    EXPECT_TRUE(desk.Calls(PortCall::WindowFromPoint).empty());
    // The right button's release leaves a left drag going.
    dlg->MouseDown(SC::pnlDragDropArea, MouseButton::Left, Point{12, 12});
    dlg->MouseUp(SC::pnlDragDropArea, MouseButton::Right, Client(347, 241));
    EXPECT_TRUE(dlg->Dragging());
    dlg->MouseUp(SC::pnlDragDropArea, MouseButton::Left, Client(347, 241));
    // The left release still records the box, which shows that the right release neither ended the
    // drag nor used it up.
    EXPECT_EQ(TQuorlinDestInfo(C(SC::edtHandle).text).Handle(), H(box));
}

TEST_F(PickerTest, MovingShowsWhatADropWouldRecordAndOutlinesTheWindow) {
    AddDictionary();
    Open(SettingsIni({}));
    dlg->MouseDown(SC::pnlDragDropArea, MouseButton::Left, Point{12, 12});
    // The text during the drag has the same form as a finished record, but it is provisional: a
    // drop on nothing or a cancelled drag replaces it with the last real one.
    dlg->MouseMove(SC::pnlDragDropArea, Client(347, 241));
    EXPECT_EQ(C(SC::edtHandle).text, "\"辞書 One\",DictFrame,47,41,Edit," + H(box) + ",,");
    EXPECT_EQ(view.outlines.back(), (Rect{320, 230, 520, 250}));
    // (310, 300) is inside the frame but below the box, which ends at y = 250, so the outline
    // grows to the whole frame.
    dlg->MouseMove(SC::pnlDragDropArea, Client(310, 300));  // the frame itself
    EXPECT_EQ(view.outlines.back(), (Rect{300, 200, 600, 400}));
    dlg->MouseMove(SC::pnlDragDropArea, Client(5000, 5000));
    EXPECT_EQ(C(SC::edtHandle).text, "");
    EXPECT_EQ(view.outlines.back(), Rect{});
    // Without a drag, moving shows nothing.
    dlg->MouseUp(SC::pnlDragDropArea, MouseButton::Left, Client(347, 241));
    // Cleared so that an outline drawn after the drag has ended would show up as the only entry.
    view.outlines.clear();
    dlg->MouseMove(SC::pnlDragDropArea, Client(310, 300));
    EXPECT_TRUE(view.outlines.empty());
    EXPECT_EQ(TQuorlinDestInfo(C(SC::edtHandle).text).Handle(), H(box));
}

TEST_F(PickerTest, CaptureLostMidDragEndsItWithoutARecord) {
    AddDictionary();
    Open(SettingsIni({}));
    DragTo(347, 241);
    // The record of a completed drop is what a cancelled drag must restore.
    const std::string before = C(SC::edtHandle).text;
    dlg->MouseDown(SC::pnlDragDropArea, MouseButton::Left, Point{12, 12});
    dlg->MouseMove(SC::pnlDragDropArea, Client(310, 300));
    // Proves that the move really replaced the text; otherwise the restore checked below would
    // pass without doing anything.
    EXPECT_NE(C(SC::edtHandle).text, before);
    dlg->CancelDrag();  // WM_CAPTURECHANGED, Esc or the dialog closing
    EXPECT_FALSE(dlg->Dragging());
    EXPECT_EQ(C(SC::edtHandle).text, before);
    EXPECT_EQ(C(SC::pnlDragDropArea).text, "★");
    EXPECT_EQ(view.dragStates.back(), false);
    EXPECT_EQ(view.outlines.back(), Rect{});
    // The release that follows is no drop.
    dlg->MouseUp(SC::pnlDragDropArea, MouseButton::Left, Client(310, 300));
    EXPECT_EQ(C(SC::edtHandle).text, before);
    // Closing during a drag leaves no capture either.
    dlg->MouseDown(SC::pnlDragDropArea, MouseButton::Left, Point{12, 12});
    // Closing with false is the cancel path. It must be allowed in the middle of a drag and must
    // end the drag itself.
    EXPECT_TRUE(dlg->FormCloseQuery(false));
    EXPECT_FALSE(dlg->Dragging());
    EXPECT_EQ(view.dragStates.back(), false);
}

// --- The list of destinations ------------------------------------------------------------

TEST_F(PickerTest, RegisteringTheSameHandleTwiceAddsOneRow) {
    AddDictionary();
    // The list starts with one old row whose handle is 0, so the counts below include it.
    Open(SettingsIni({"\"Old\",F,1,1,Edit,0,,"}));
    dlg->Click(SC::btnAddHandle);  // nothing dropped yet
    EXPECT_EQ(C(SC::lstDest).items.size(), 1u);
    DragTo(347, 241);
    dlg->Click(SC::btnAddHandle);
    dlg->Click(SC::btnAddHandle);
    // This drop has other offsets, 30 and 35 instead of 47 and 41, but the same handle. The handle
    // alone decides whether a destination is already listed.
    DragTo(330, 235);  // the same box again
    dlg->Click(SC::btnAddHandle);
    EXPECT_EQ(C(SC::lstDest).items.size(), 2u);
    // A repeated handle is skipped silently, with no message.
    EXPECT_TRUE(desk.Calls(PortCall::MessageBox).empty());
    DragTo(310, 300);  // the frame: another handle
    dlg->Click(SC::btnAddHandle);
    ASSERT_EQ(C(SC::lstDest).items.size(), 3u);
    ASSERT_TRUE(dlg->FormCloseQuery(true));
    const TQuorlinDestInfoStrings& d = dlg->GetIniData().Dictionaries;
    ASSERT_EQ(d.Count(), 3);
    // The row keeps the offsets of its first registration, 47 and 41; the later drop on the same
    // box does not update them.
    EXPECT_EQ(d.Items(1).Text, "\"辞書 One\",DictFrame,47,41,Edit," + H(box) + ",,");
    EXPECT_EQ(d.Items(2).Handle(), H(frame));
}

// Up and Down carry the selection along with the moved row and do nothing at the ends or without a
// selection. Delete leaves nothing selected.
TEST_F(SettingsFixture, UpDownDeleteFollowTheSelectionRules) {
    struct Case {
        int selected;
        SC button;
        // For example, Up on row 2 gives {0, 2, 1}: the original row 2 now stands in the middle,
        // and the selection follows it to index 1.
        std::vector<int> rows;  // the original rows' order afterwards
        int selectedAfter;
    };
    const Case cases[] = {
        {-1, SC::btnUp, {0, 1, 2}, -1},   {0, SC::btnUp, {0, 1, 2}, 0},
        {1, SC::btnUp, {1, 0, 2}, 0},     {2, SC::btnUp, {0, 2, 1}, 1},
        {-1, SC::btnDown, {0, 1, 2}, -1}, {2, SC::btnDown, {0, 1, 2}, 2},
        {0, SC::btnDown, {1, 0, 2}, 1},   {1, SC::btnDown, {0, 2, 1}, 2},
        {-1, SC::btnDelete, {0, 1, 2}, -1}, {0, SC::btnDelete, {1, 2}, -1},
        {2, SC::btnDelete, {0, 1}, -1},
    };
    // The records differ in what could get lost when rows move: a quoted title with a space, a
    // title with a comma in it, group bits in one and a value in the last field of another.
    const std::vector<std::string> records = {"\"辞書 表\",F,1,1,Edit,0,1,", "B,F,2,2,Edit,0,,1",
                                              "\"a,b\",F,3,3,Edit,0,,"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.selected) + " " + std::to_string(static_cast<int>(c.button)));
        Open(SettingsIni(records));
        dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::DestSet));
        dlg->SelectionChanged(SC::lstDest, c.selected);
        dlg->Click(c.button);
        std::vector<std::string> expected;
        for (int r : c.rows) expected.push_back(records[static_cast<std::size_t>(r)]);
        EXPECT_EQ(C(SC::lstDest).items, expected);
        EXPECT_EQ(C(SC::lstDest).itemIndex, c.selectedAfter);
        // The records followed the rows, byte for byte.
        ASSERT_TRUE(dlg->FormCloseQuery(true));
        // The visible rows and the saved records are checked separately, since a move that touched
        // only the list on screen would otherwise go unnoticed.
        const TQuorlinDestInfoStrings& d = dlg->GetIniData().Dictionaries;
        ASSERT_EQ(d.Count(), static_cast<int>(expected.size()));
        for (int i = 0; i < d.Count(); ++i) EXPECT_EQ(d.Items(i).Text, expected[static_cast<std::size_t>(i)]);
    }
}

// --- Key capture --------------------------------------------------------------------------

struct KeyEvent {
    bool down;
    std::uint16_t key;
    ShiftState shift;
};

// Letters, digits and function keys complete a combination if a modifier is held. Shift alone
// gains Ctrl, and Ctrl with a key that cannot be captured shows only the modifiers until a release
// empties the edit. Tab, and Enter or Esc without modifiers, leave the old text alone.
TEST_F(SettingsFixture, KeyCaptureShowsTheCombination) {
    struct Case {
        const char* what;
        std::vector<KeyEvent> events;
        std::string shown;
    };
    const Case cases[] = {
        {"Ctrl, A, release", {{true, 0x11, kCtrl}, {true, 'A', kCtrl}, {false, 'A', kCtrl}, {false, 0x11, kNone}},
         "Ctrl + A"},
        {"Ctrl alone", {{true, 0x11, kCtrl}, {false, 0x11, kNone}}, ""},
        {"Ctrl held", {{true, 0x11, kCtrl}}, "Ctrl + "},
        {"Shift alone becomes Ctrl + Shift", {{true, 0x10, kShift}}, "Ctrl + Shift + "},
        {"Shift + A", {{true, 0x10, kShift}, {true, 'A', kShift}, {false, 'A', kShift}}, "Ctrl + Shift + A"},
        {"Ctrl + Home", {{true, 0x11, kCtrl}, {true, 0x24, kCtrl}}, "Ctrl + "},
        {"Ctrl + Home released", {{true, 0x11, kCtrl}, {true, 0x24, kCtrl}, {false, 0x24, kCtrl}}, ""},
        {"Backspace empties", {{true, 0x08, kNone}}, ""},
        {"Delete empties", {{true, 0x2E, kNone}, {false, 0x2E, kNone}}, ""},
        {"Alt + F4", {{true, 0x12, kAlt}, {true, 0x73, kAlt}, {false, 0x73, kAlt}, {false, 0x12, kNone}},
         "Alt + F4"},
        {"Ctrl + Alt + 5", {{true, 0x11, kCtrl}, {true, 0x12, kCtrlAlt}, {true, '5', kCtrlAlt}}, "Ctrl + Alt + 5"},
        {"Alt + Shift + Z", {{true, 0x12, kAlt}, {true, 'Z', ShiftState{true, true, false}}}, "Shift + Alt + Z"},
        {"Tab passes", {{true, 0x09, kNone}, {false, 0x09, kNone}}, "Ctrl + Shift + F"},
        {"Enter keeps its meaning", {{true, 0x0D, kNone}}, "Ctrl + Shift + F"},
        {"Esc keeps its meaning", {{true, 0x1B, kNone}}, "Ctrl + Shift + F"},
        {"Ctrl + Enter is captured", {{true, 0x0D, kCtrl}}, "Ctrl + "},
        {"F10 alone empties", {{true, 0x79, kNone}}, ""},
    };
    // Three kinds of edit have to behave alike: a global hotkey, the input edit of the activate
    // list and the shortcut of the selected group.
    const SC edits[] = {SC::edtSendHotKey, SC::edtActivateAppHotKey, SC::edtDicGrpShortcut};
    for (SC edit : edits) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in " + std::to_string(static_cast<int>(edit)));
            // The three digits stand for Alt, Ctrl and Shift, so 011F is Ctrl + Shift + F. The
            // send hotkey has this value by default and group 0 gets it here.
            Open(SettingsIni({}, "", "[DicGroups]\r\n0=All,011F\r\n"));
            // The activate edit has no stored value to load, so its start text is set by hand.
            if (edit == SC::edtActivateAppHotKey) dlg->TextChanged(edit, "Ctrl + Shift + F");
            // A filled edit at the start lets the cases tell "left unchanged" from "emptied".
            ASSERT_EQ(C(edit).text, "Ctrl + Shift + F");
            for (const KeyEvent& e : c.events) {
                if (e.down) dlg->KeyDown(edit, e.key, e.shift);
                else dlg->KeyUp(edit, e.key, e.shift);
            }
            EXPECT_EQ(C(edit).text, c.shown);
        }
    }
}

TEST_F(SettingsFixture, LeavingWithOnlyModifiersPutsBackTheCombination) {
    Open(SettingsIni({}, "", "[DicGroups]\r\n3=Three,110T\r\n"));
    // Shift+Tab out of the send hotkey edit.
    dlg->KeyDown(SC::edtSendHotKey, 0x10, kShift);
    EXPECT_EQ(C(SC::edtSendHotKey).text, "Ctrl + Shift + ");
    // Tab is not captured, so the edit still shows bare modifiers when the focus leaves. The
    // repair therefore has to happen in FocusLost.
    dlg->KeyDown(SC::edtSendHotKey, 0x09, kShift);
    dlg->FocusLost(SC::edtSendHotKey);
    EXPECT_EQ(C(SC::edtSendHotKey).text, "Ctrl + Shift + F");
    EXPECT_TRUE(view.WasRefreshed(SC::edtSendHotKey));

    // Alt+Tab away after a new combination: the new one comes back.
    dlg->KeyDown(SC::edtNextDicHotKey, 0x11, kCtrl);
    dlg->KeyDown(SC::edtNextDicHotKey, 'Q', kCtrl);
    dlg->KeyUp(SC::edtNextDicHotKey, 'Q', kCtrl);
    // Pressing Alt with Ctrl still down starts another combination over the finished Ctrl + Q.
    dlg->KeyDown(SC::edtNextDicHotKey, 0x12, kCtrlAlt);
    dlg->FocusLost(SC::edtNextDicHotKey);
    // What comes back is the last complete combination, not the value the dialog was opened with.
    EXPECT_EQ(C(SC::edtNextDicHotKey).text, "Ctrl + Q");

    // A whole combination is left as it is.
    dlg->FocusLost(SC::edtNextDicHotKey);
    EXPECT_EQ(C(SC::edtNextDicHotKey).text, "Ctrl + Q");

    // The group shortcut gets its slot back too.
    dlg->SelectionChanged(SC::cmbDicGroup, 3);
    EXPECT_EQ(C(SC::edtDicGrpShortcut).text, "Ctrl + Alt + T");
    dlg->KeyDown(SC::edtDicGrpShortcut, 0x10, kShift);
    dlg->FocusLost(SC::edtDicGrpShortcut);
    EXPECT_EQ(C(SC::edtDicGrpShortcut).text, "Ctrl + Alt + T");
    ASSERT_TRUE(dlg->FormCloseQuery(true));
    // The half-typed Shift must not have reached the stored group either; 110T is still Ctrl + Alt
    // + T.
    EXPECT_EQ(dlg->GetIniData().DicGroups.Items(3).HotKeyText(), "110T");
    EXPECT_EQ(dlg->GetIniData().SendHotKey, "011F");
    EXPECT_EQ(dlg->GetIniData().NextDicHotKey, "010Q");
}

// --- The activate-an-application list ---------------------------------------------------

class ActivateListTest : public SettingsFixture {
protected:
    // Sets the texts directly instead of sending keys, so that a test can offer texts such as
    // "Ctrl + " that a key release would have cleared.
    void Add(const std::string& key, const std::string& caption) {
        dlg->TextChanged(SC::edtActivateAppHotKey, key);
        dlg->TextChanged(SC::edtActivateappCaption, caption);
        dlg->Click(SC::btnAddActivateList);
    }
    // A reference to the control's own rows, so each call sees the list as it is now.
    std::vector<std::string>& Items() { return C(SC::lstActivateApp).items; }
};

TEST_F(ActivateListTest, RefusedAdditionsKeepTheEdits) {
    struct Case {
        const char* key;
        const char* caption;
        std::string message;
    };
    // The order of the checks decides the message. "Ctrl + Alt + " with no caption is wrong in
    // both fields and reports the hotkey, while an empty hotkey counts as missing rather than
    // malformed.
    const Case cases[] = {
        {"", "メモ帳", kBothNeeded},
        {"Ctrl + A", "", kBothNeeded},
        {"Ctrl + A", " \t ", kBothNeeded},
        {"Ctrl + ", "メモ帳", kM1},
        {"Ctrl + Alt + ", "", kM1},  // the hotkey is checked first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "|" + c.caption);
        Open(SettingsIni({}));
        Add(c.key, c.caption);
        EXPECT_TRUE(Items().empty());
        const std::vector<FakeCall> boxes = desk.Calls(PortCall::MessageBox);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, Box(c.message));
        EXPECT_EQ(boxes[0].a, mb::OK | mb::ICONWARNING);
        // Both texts stay exactly as entered, even the blank caption, so the user can correct them
        // and add again.
        EXPECT_EQ(C(SC::edtActivateAppHotKey).text, c.key);
        EXPECT_EQ(C(SC::edtActivateappCaption).text, c.caption);
    }
}

// A replacement removes the old entry and appends the new one at the end, so later rows move up by
// one. With row 1 replaced, a selection on row 2 must become 1, on row 3 it must become 2, and on
// the replaced row it must become 3.
TEST_F(ActivateListTest, AReplacementKeepsTheSelectionOnTheEntryTheUserChose) {
    struct Case {
        const char* name;
        int selected;          // before the replacement of "Ctrl + B" (entry 1)
        std::string expected;  // the entry selected afterwards ("" for none)
    };
    const Case cases[] = {
        {"an entry before the replaced one", 0, "Ctrl + A = a"},
        {"an entry after it", 2, "Ctrl + C = c"},
        {"the last entry", 3, "Ctrl + D = d"},
        {"the replaced entry itself: the new one", 1, "Ctrl + B = new"},
        {"none", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(SettingsIni({}));
        for (const char* k : {"A", "B", "C", "D"})
            Add(std::string("Ctrl + ") + k, std::string(1, static_cast<char>(*k - 'A' + 'a')));
        dlg->SelectionChanged(SC::lstActivateApp, c.selected);
        // Ctrl + B is already listed with another caption, so adding it asks a question, and this
        // is the answer it gets.
        desk.messageBoxAnswers = {mb::ID_YES};
        Add("Ctrl + B", "new");
        ASSERT_EQ(Items(), (std::vector<std::string>{"Ctrl + A = a", "Ctrl + C = c", "Ctrl + D = d",
                                                     "Ctrl + B = new"}));
        const int i = C(SC::lstActivateApp).itemIndex;
        // Compares the selected entry's text rather than its index, because the index changes with
        // the removal while the chosen entry should not.
        EXPECT_EQ(i < 0 ? std::string() : Items()[static_cast<std::size_t>(i)], c.expected);
        // ×削除 then deletes the entry that was chosen, and only that one.
        dlg->Click(SC::btnDelActivateList);
        EXPECT_EQ(Items().size(), c.expected.empty() ? 4u : 3u);
        for (const std::string& item : Items()) EXPECT_NE(item, c.expected);
    }
}

TEST_F(ActivateListTest, AddReplaceDeleteExtract) {
    Open(SettingsIni({}));
    // Blanks and tabs around the caption are trimmed before it is stored, and a successful
    // addition clears both edits.
    Add("Ctrl + A", "  メモ帳\t");
    EXPECT_EQ(Items(), std::vector<std::string>{"Ctrl + A = メモ帳"});
    EXPECT_EQ(C(SC::edtActivateAppHotKey).text, "");
    EXPECT_EQ(C(SC::edtActivateappCaption).text, "");
    // A caption may contain the same " = " that separates key and caption in the row; only the
    // first one separates.
    Add("Ctrl + B", "x = y");
    EXPECT_TRUE(desk.Calls(PortCall::MessageBox).empty());

    // The same entry again.
    Add("Ctrl + A", "メモ帳");
    EXPECT_EQ(Boxes(), std::vector<std::string>{Box("\"Ctrl + A = メモ帳\" は既に登録されています。")});
    EXPECT_EQ(Items().size(), 2u);

    // Another caption: asked, No keeps everything.
    desk.ClearLog();
    desk.messageBoxAnswers = {mb::ID_NO};
    Add("Ctrl + A", "Notepad");
    const std::string question =
        "Ctrl + A は \"メモ帳\" として登録されています。\r\n\"Notepad\" で置き換えてよろしいですか？";
    const std::vector<FakeCall> asked = desk.Calls(PortCall::MessageBox);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, Box(question));
    EXPECT_EQ(asked[0].a, mb::YESNO | mb::ICONWARNING);
    EXPECT_EQ(asked[0].wnd, view.handle);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Ctrl + A = メモ帳", "Ctrl + B = x = y"}));
    EXPECT_EQ(C(SC::edtActivateappCaption).text, "Notepad");

    // Yes: one Ctrl + A entry, now at the end.
    desk.messageBoxAnswers = {mb::ID_YES};
    // The refused replacement left both edits filled, so a second click is enough to ask again.
    dlg->Click(SC::btnAddActivateList);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Ctrl + B = x = y", "Ctrl + A = Notepad"}));

    // Taking out the entry whose caption holds " = " gives it back whole, by button and double
    // click; changing its key and adding leaves the old entry as well.
    dlg->SelectionChanged(SC::lstActivateApp, -1);
    // Without a selection, extracting does nothing and the edits stay empty.
    dlg->Click(SC::btnExtractActivateList);
    EXPECT_EQ(C(SC::edtActivateAppHotKey).text, "");
    dlg->SelectionChanged(SC::lstActivateApp, 0);
    dlg->DoubleClick(SC::lstActivateApp);
    EXPECT_EQ(C(SC::edtActivateAppHotKey).text, "Ctrl + B");
    EXPECT_EQ(C(SC::edtActivateappCaption).text, "x = y");
    dlg->Click(SC::btnExtractActivateList);
    // The extracted key is overwritten by capture while the caption remains, which makes the next
    // addition a new entry and not a replacement.
    dlg->KeyDown(SC::edtActivateAppHotKey, 0x11, kCtrl);
    dlg->KeyDown(SC::edtActivateAppHotKey, 'C', kCtrl);
    dlg->Click(SC::btnAddActivateList);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Ctrl + B = x = y", "Ctrl + A = Notepad",
                                                 "Ctrl + C = x = y"}));

    // Delete: nothing without a selection, else the entry.
    dlg->SelectionChanged(SC::lstActivateApp, -1);
    dlg->Click(SC::btnDelActivateList);
    EXPECT_EQ(Items().size(), 3u);
    dlg->SelectionChanged(SC::lstActivateApp, 1);
    dlg->Click(SC::btnDelActivateList);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Ctrl + B = x = y", "Ctrl + C = x = y"}));
    EXPECT_EQ(C(SC::lstActivateApp).itemIndex, -1);

    ASSERT_TRUE(dlg->FormCloseQuery(true));
    // Saved entries hold the coded hotkey, then "=", then the caption. The code has a fixed form,
    // so "010B=x = y" can still be split at its first "=".
    EXPECT_EQ(dlg->GetIniData().ActivateAppList,
              (std::vector<std::string>{"010B=x = y", "010C=x = y"}));
}

// --- The group editor ---------------------------------------------------------------------

TEST_F(SettingsFixture, MembershipChangesOneBitOfTheToggledDestination) {
    Open(SettingsIni({"A,F,1,1,Edit,0,1,", "B,F,2,2,Edit,0,2,", "C,F,3,3,Edit,0,,"}));
    dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::Group));
    dlg->SelectionChanged(SC::cmbDicGroup, 3);
    EXPECT_TRUE(C(SC::cklDicGroup).enabled);
    EXPECT_FALSE(C(SC::cklDicGroup).buttonFace);
    EXPECT_FALSE(C(SC::pnlDicGrpAll).visible);
    EXPECT_EQ(C(SC::cklDicGroup).itemChecked, (std::vector<bool>{false, false, false}));
    // The toggled row comes as an argument. Using the current item instead would change the third
    // record here and not the first.
    C(SC::cklDicGroup).itemIndex = 2;  // the current item is another one
    dlg->ItemCheckToggled(SC::cklDicGroup, 0, true);
    // Reads the field from the row shown on the destinations page, then returns to the group page.
    // Each call thus also switches pages twice, which must not disturb the selected group or the
    // bits.
    const auto bits = [&](int i) {
        dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::DestSet));
        const std::string f = TQuorlinDestInfo(C(SC::lstDest).items[static_cast<std::size_t>(i)])
                                  .GetField(TQuorlinDestInfo::Field::fGroupBits);
        dlg->SelectionChanged(SC::PageControl1, static_cast<int>(SettingsPage::Group));
        return f;
    };
    EXPECT_EQ(bits(0), "5");
    EXPECT_EQ(bits(1), "2");
    EXPECT_EQ(bits(2), "");
    dlg->ItemCheckToggled(SC::cklDicGroup, 0, false);
    EXPECT_EQ(bits(0), "1");

    // Group 16 on a record without groups.
    dlg->SelectionChanged(SC::cmbDicGroup, 16);
    dlg->ItemCheckToggled(SC::cklDicGroup, 2, true);
    // Group 16 is the top bit of a 16-bit value, 32768, and has to be written as a positive
    // number.
    EXPECT_EQ(bits(2), "32768");

    // Switching groups (the program's refills) changes no bit; group 0 cannot change.
    dlg->SelectionChanged(SC::cmbDicGroup, 2);
    EXPECT_EQ(C(SC::cklDicGroup).itemChecked, (std::vector<bool>{false, true, false}));
    dlg->SelectionChanged(SC::cmbDicGroup, 0);
    EXPECT_FALSE(C(SC::cklDicGroup).enabled);
    EXPECT_TRUE(C(SC::cklDicGroup).buttonFace);
    EXPECT_TRUE(C(SC::pnlDicGrpAll).visible);
    EXPECT_EQ(C(SC::cklDicGroup).itemChecked, (std::vector<bool>{true, true, true}));
    // Even if a toggle arrives for group 0, whose list is disabled, it must be ignored, since this
    // group holds every destination.
    dlg->ItemCheckToggled(SC::cklDicGroup, 1, false);
    EXPECT_EQ(C(SC::cklDicGroup).itemChecked, (std::vector<bool>{true, true, true}));
    ASSERT_TRUE(dlg->FormCloseQuery(true));
    const TQuorlinDestInfoStrings& d = dlg->GetIniData().Dictionaries;
    EXPECT_EQ(d.Items(0).Text, "A,F,1,1,Edit,0,1,");
    EXPECT_EQ(d.Items(1).Text, "B,F,2,2,Edit,0,2,");
    EXPECT_EQ(d.Items(2).Text, "C,F,3,3,Edit,0,32768,");
}

TEST_F(SettingsFixture, RenameTakesTheNameAsTyped) {
    Open(SettingsIni({}, "", "[DicGroups]\r\n4=Four\r\n"));
    dlg->SelectionChanged(SC::cmbDicGroup, 4);
    // An empty optional stands for a cancelled input box, which leaves the name alone. An empty
    // string, used further down, is a real answer and clears the name.
    view.inputAnswers = {std::nullopt};
    dlg->Click(SC::btnChgDicGrpName);
    ASSERT_EQ(view.queries.size(), 1u);
    EXPECT_EQ(view.queries[0].caption, "グループ名の変更");
    EXPECT_EQ(view.queries[0].prompt, "グループ名を入力して下さい");
    EXPECT_EQ(view.queries[0].text, "Four");
    EXPECT_EQ(C(SC::cmbDicGroup).items[4], "Four");
    // The renamed group has to remain selected, or the next action would apply to another group or
    // to none.
    EXPECT_EQ(C(SC::cmbDicGroup).itemIndex, 4);

    // Outer spaces and a comma are kept in the name; nothing is trimmed or split on the way to the
    // saved settings.
    view.inputAnswers = {std::string(" 新しい,名前 ")};
    dlg->Click(SC::btnChgDicGrpName);
    EXPECT_EQ(C(SC::cmbDicGroup).items[4], " 新しい,名前 ");
    EXPECT_EQ(C(SC::cmbDicGroup).itemIndex, 4);
    dlg->SelectionChanged(SC::cmbDicGroup, 5);
    view.inputAnswers = {std::string()};
    dlg->Click(SC::btnChgDicGrpName);
    EXPECT_EQ(C(SC::cmbDicGroup).items[5], "");
    ASSERT_TRUE(dlg->FormCloseQuery(true));
    EXPECT_EQ(dlg->GetIniData().DicGroups.Items(4).Name(), " 新しい,名前 ");
    EXPECT_EQ(dlg->GetIniData().DicGroups.Items(5).Name(), "");
}

// One edit serves whichever group is selected. A captured shortcut must therefore be stored with
// its group before another selection refills the edit.
TEST_F(SettingsFixture, EachGroupKeepsItsShortcut) {
    Open(SettingsIni({}));
    dlg->SelectionChanged(SC::cmbDicGroup, 2);
    dlg->KeyDown(SC::edtDicGrpShortcut, 0x11, kCtrl);
    dlg->KeyDown(SC::edtDicGrpShortcut, 0x12, kCtrlAlt);
    dlg->KeyDown(SC::edtDicGrpShortcut, 'G', kCtrlAlt);
    dlg->KeyUp(SC::edtDicGrpShortcut, 'G', kCtrlAlt);
    dlg->SelectionChanged(SC::cmbDicGroup, 5);
    EXPECT_EQ(C(SC::edtDicGrpShortcut).text, "");
    // No modifier key events come first here; the shift state passed with H is enough. There is no
    // release either, so the combination has to be stored on key down.
    dlg->KeyDown(SC::edtDicGrpShortcut, 'H', kCtrlAlt);
    dlg->SelectionChanged(SC::cmbDicGroup, 2);
    EXPECT_EQ(C(SC::edtDicGrpShortcut).text, "Ctrl + Alt + G");
    dlg->SelectionChanged(SC::cmbDicGroup, 5);
    EXPECT_EQ(C(SC::edtDicGrpShortcut).text, "Ctrl + Alt + H");
    // A key without modifiers leaves the group without a shortcut.
    dlg->SelectionChanged(SC::cmbDicGroup, 7);
    // Group 7 first gets Ctrl + K, so the plain J has something to remove.
    dlg->KeyDown(SC::edtDicGrpShortcut, 'K', kCtrl);
    dlg->KeyDown(SC::edtDicGrpShortcut, 'J', kNone);
    EXPECT_EQ(C(SC::edtDicGrpShortcut).text, "");
    ASSERT_TRUE(dlg->FormCloseQuery(true));
    const TQuorlinDicGroups& g = dlg->GetIniData().DicGroups;
    EXPECT_EQ(g.Items(2).HotKeyText(), "110G");
    EXPECT_EQ(g.Items(5).HotKeyText(), "110H");
    EXPECT_EQ(g.Items(7).HotKeyText(), "");
}

// Capturing, adding and renaming accept a clash without a word. The comparison across pages
// happens only in FormCloseQuery(true), which then returns false and shows one message.
TEST_F(SettingsFixture, ClashesMadeOnThesePagesAreRefusedOnOk) {
    // A group shortcut captured like the send hotkey.
    Open(SettingsIni({}));
    dlg->SelectionChanged(SC::cmbDicGroup, 1);
    // Ctrl + Shift + F is the default send hotkey, so group 1 now clashes with it.
    dlg->KeyDown(SC::edtDicGrpShortcut, 'F', ShiftState{true, false, true});
    EXPECT_FALSE(dlg->FormCloseQuery(true));
    EXPECT_EQ(Boxes(), std::vector<std::string>{Box(kM2)});

    // An activate entry added with a group's shortcut.
    Open(SettingsIni({}, "", "[DicGroups]\r\n6=Six,110S\r\n"));
    dlg->KeyDown(SC::edtActivateAppHotKey, 'S', kCtrlAlt);
    dlg->TextChanged(SC::edtActivateappCaption, "メモ帳");
    dlg->Click(SC::btnAddActivateList);
    // Adding compares the key only with the other activate entries, so Ctrl + Alt + S goes in
    // although group 6 uses it.
    EXPECT_TRUE(desk.Calls(PortCall::MessageBox).empty());
    EXPECT_FALSE(dlg->FormCloseQuery(true));
    EXPECT_EQ(Boxes(), std::vector<std::string>{Box(kM2)});

    // Two groups renamed alike.
    Open(SettingsIni({}));
    // The answers are used in order, one per rename. They differ only in case, and that still
    // counts as the same name.
    view.inputAnswers = {std::string("Same"), std::string("SAME")};
    dlg->SelectionChanged(SC::cmbDicGroup, 1);
    dlg->Click(SC::btnChgDicGrpName);
    dlg->SelectionChanged(SC::cmbDicGroup, 2);
    dlg->Click(SC::btnChgDicGrpName);
    EXPECT_FALSE(dlg->FormCloseQuery(true));
    EXPECT_EQ(Boxes().size(), 1u);
    // Only part of the message is compared, so the rest of its wording is left open.
    EXPECT_NE(Boxes()[0].find("グループ名の指定内容に誤りがあります。"), std::string::npos);
}

}  // namespace
}  // namespace quorlin
