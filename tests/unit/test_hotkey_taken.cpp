// The text beside a capture edit that tells that another program holds its combination: found
// by a trial registration on the dialog's window, released at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "SettingsTestSupport.h"

namespace quorlin {
namespace {

using testing_support::SettingsFixture;
using testing_support::SettingsIni;

// Drives the settings dialog against a fake desktop whose heldByOthers set makes chosen
// combinations unavailable, then checks whether the label beside each capture edit is visible.
// Open builds the dialog from INI text, key, text or click events reach it through dlg, and Shown
// reads the label that belongs to an edit. The order of HoldOthers and Open matters: combinations
// from the file are tried while the dialog opens, so a set filled afterwards is noticed only at
// the next trial. Several tests end by checking that no trial registration is left on the dialog's
// window.
constexpr std::uint32_t kModAlt = 1, kModCtrl = 2, kModShift = 4;
// The three flags are positional: Shift, Alt, Ctrl. So {true, false, true} is Ctrl+Shift and
// {false, true, true} is Ctrl+Alt.
const ShiftState kNone{};
const ShiftState kCtrl{false, false, true};
const ShiftState kCtrlShift{true, false, true};
const ShiftState kCtrlAlt{false, true, true};

class HotKeyTakenTest : public SettingsFixture {
protected:
    // Ctrl+Shift+F and Alt+F9 belong to another program.
    void HoldOthers() {
        // An entry is the modifier bits and the virtual key, the same values a registration
        // passes: Ctrl+Shift is 2 | 4 = 6. The bits are those of Win32's MOD_ALT, MOD_CONTROL and
        // MOD_SHIFT.
        desk.heldByOthers.insert({kModCtrl | kModShift, 'F'});
        desk.heldByOthers.insert({kModAlt, 0x78});
    }
    // Both halves carry the same shift state. The release counts, because an edit that holds only
    // modifiers is emptied by it.
    void Press(SC edit, std::uint16_t key, ShiftState shift) {
        dlg->KeyDown(edit, key, shift);
        dlg->KeyUp(edit, key, shift);
    }
    bool Shown(SC edit) { return C(TakenLabelOf(edit)).visible; }
    // Every trial registration was released again: no hotkey is left on the dialog's window.
    void ExpectNothingLeftRegistered() {
        // Compares windows instead of asking for an empty map, so hotkeys registered on another
        // window do not disturb the check.
        for (const auto& entry : desk.hotkeys) EXPECT_NE(entry.second.wnd, view.handle);
    }
};

const SettingsControl kCaptureEdits[] = {
    SettingsControl::edtSendHotKey,     SettingsControl::edtActivateHotKey,
    SettingsControl::edtNextDicHotKey,  SettingsControl::edtPrevDicHotKey,
    SettingsControl::edtActivateAppHotKey, SettingsControl::edtDicGrpShortcut,
};

// The steps run one after another on the same dialog, so each starts from the text and label the
// step before left. That is why taken and free combinations alternate: a label that is never
// hidden again fails at the next free step.
TEST_F(HotKeyTakenTest, EachCaptureEditShowsItsOwnTextForATakenCombination) {
    struct Step {
        const char* what;
        std::uint16_t key;
        ShiftState shift;
        bool release;  // the key is released afterwards
        const char* shown;
        bool taken;
    };
    // 0x11 with Ctrl leaves the unfinished "Ctrl + " because the key stays down; in the last step
    // 0x10 is released and the text becomes empty. 'F' with Shift alone is shown as Ctrl + Shift +
    // F, so the trial must use the completed combination, not the keys as pressed.
    const Step steps[] = {
        {"taken", 'F', kCtrlShift, true, "Ctrl + Shift + F", true},
        {"free", '5', kCtrlAlt, true, "Ctrl + Alt + 5", false},
        {"taken, F-key", 0x78, ShiftState{false, true, false}, true, "Alt + F9", true},
        {"incomplete", 0x11, kCtrl, false, "Ctrl + ", false},
        {"taken again", 'F', kCtrlShift, true, "Ctrl + Shift + F", true},
        {"cleared by a key without modifiers", 0x2E, kNone, true, "", false},
        {"Shift alone becomes a taken Ctrl + Shift", 'F', ShiftState{true, false, false}, true,
         "Ctrl + Shift + F", true},
        {"modifiers only, released", 0x10, kCtrlShift, true, "", false},
    };
    for (SC edit : kCaptureEdits) {
        // The four hotkeys are emptied explicitly, since a missing key would load its default, and
        // the default of SendHotKey, 011F, is one of the held combinations.
        Open(SettingsIni({}, "SendHotKey=\r\nActivateHotKey=\r\nNextDicHotKey=\r\nPrevDicHotKey=\r\n"));
        HoldOthers();
        // The shortcut edit shows the entry of the selected group, so a group is chosen before
        // typing into it.
        if (edit == SC::edtDicGrpShortcut) dlg->SelectionChanged(SC::cmbDicGroup, 2);
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(s.what) + " in edit " + std::to_string(static_cast<int>(edit)));
            view.refreshed.clear();
            dlg->KeyDown(edit, s.key, s.shift);
            if (s.release) dlg->KeyUp(edit, s.key, s.shift);
            EXPECT_EQ(C(edit).text, s.shown);
            EXPECT_EQ(Shown(edit), s.taken);
            // With one edit filled at a time, a visible label elsewhere means that the result went
            // to the wrong edit.
            for (SC other : kCaptureEdits)
                if (other != edit) EXPECT_FALSE(Shown(other));
            ExpectNothingLeftRegistered();
        }
    }
}

TEST_F(HotKeyTakenTest, TheTrialIsOneRegistrationOnTheDialogsWindowReleasedAtOnce) {
    Open(SettingsIni({}, "SendHotKey=\r\n"));
    Press(SC::edtSendHotKey, '5', kCtrlAlt);
    // In this log entry a is the hotkey id, b the modifiers (2 | 1 = 3 for Ctrl+Alt) and c the
    // virtual key.
    const std::vector<FakeCall> registered = desk.Calls(PortCall::RegisterHotKey);
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0].wnd, view.handle);
    EXPECT_EQ(registered[0].b, kModCtrl | kModAlt);
    EXPECT_EQ(registered[0].c, static_cast<std::uint64_t>('5'));
    const std::vector<FakeCall> released = desk.Calls(PortCall::UnregisterHotKey);
    ASSERT_EQ(released.size(), 1u);
    // The release has to name the id that was registered, or the trial would keep the combination
    // from other programs.
    EXPECT_EQ(released[0].a, registered[0].a);
    EXPECT_TRUE(desk.hotkeys.empty());
    EXPECT_FALSE(Shown(SC::edtSendHotKey));
    EXPECT_TRUE(view.WasRefreshed(SC::edtSendHotKey));

    // Holding only modifiers tries nothing.
    desk.ClearLog();
    // Two modifier keys go down in turn, with no main key to complete the combination.
    dlg->KeyDown(SC::edtSendHotKey, 0x11, kCtrl);
    dlg->KeyDown(SC::edtSendHotKey, 0x12, kCtrlAlt);
    EXPECT_TRUE(desk.Calls(PortCall::RegisterHotKey).empty());
}

TEST_F(HotKeyTakenTest, TheTextGoesWhenTheEditIsEmptiedOrGetsAnotherCombination) {
    Open(SettingsIni({}, "SendHotKey=\r\n"));
    HoldOthers();
    Press(SC::edtSendHotKey, 'F', kCtrlShift);
    ASSERT_TRUE(Shown(SC::edtSendHotKey));
    EXPECT_TRUE(view.WasRefreshed(SC::lblSendHotKeyTaken));
    view.refreshed.clear();
    // Only F is held together with Ctrl+Shift, so G is free. The refresh list was cleared just
    // before, so the label must be redrawn for its disappearance as well.
    Press(SC::edtSendHotKey, 'G', kCtrlShift);
    EXPECT_FALSE(Shown(SC::edtSendHotKey));
    EXPECT_TRUE(view.WasRefreshed(SC::lblSendHotKeyTaken));

    // The activate-an-application edit: taken, then emptied by adding its entry.
    dlg->TextChanged(SC::edtActivateAppHotKey, "Alt + F9");
    // The combination arrives here as text and not through KeyDown, and it must be tried all the
    // same.
    EXPECT_TRUE(Shown(SC::edtActivateAppHotKey));
    dlg->TextChanged(SC::edtActivateappCaption, "メモ帳");
    dlg->Click(SC::btnAddActivateList);
    EXPECT_EQ(C(SC::edtActivateAppHotKey).text, "");
    EXPECT_FALSE(Shown(SC::edtActivateAppHotKey));
    // Taking the entry out brings the text back with its combination.
    dlg->SelectionChanged(SC::lstActivateApp, 0);
    dlg->Click(SC::btnExtractActivateList);
    EXPECT_EQ(C(SC::edtActivateAppHotKey).text, "Alt + F9");
    EXPECT_TRUE(Shown(SC::edtActivateAppHotKey));
    ExpectNothingLeftRegistered();
}

TEST_F(HotKeyTakenTest, CombinationsLoadedFromTheFileAreTriedWhenTheDialogOpens) {
    HoldOthers();
    // In the stored form the first digit stands for Alt and the next two for Ctrl and Shift: 011F
    // is Ctrl+Shift+F, held by another program, 100F9 is Alt+F9, held too, and 011K is free.
    Open(SettingsIni({}, "SendHotKey=011F\r\nActivateHotKey=011K\r\nNextDicHotKey=100F9\r\n"
                         "PrevDicHotKey=\r\n",
                     "[DicGroups]\r\n0=すべての辞書,011F\r\n4=Four,011K\r\n"));
    EXPECT_TRUE(Shown(SC::edtSendHotKey));
    EXPECT_FALSE(Shown(SC::edtActivateHotKey));
    EXPECT_TRUE(Shown(SC::edtNextDicHotKey));
    EXPECT_FALSE(Shown(SC::edtPrevDicHotKey));
    EXPECT_FALSE(Shown(SC::edtActivateAppHotKey));
    // Group 0's shortcut is shown first; selecting group 4 tries its own.
    EXPECT_TRUE(Shown(SC::edtDicGrpShortcut));
    dlg->SelectionChanged(SC::cmbDicGroup, 4);
    EXPECT_EQ(C(SC::edtDicGrpShortcut).text, "Ctrl + Shift + K");
    EXPECT_FALSE(Shown(SC::edtDicGrpShortcut));
    dlg->SelectionChanged(SC::cmbDicGroup, 0);
    EXPECT_TRUE(Shown(SC::edtDicGrpShortcut));
    ExpectNothingLeftRegistered();
}

TEST_F(HotKeyTakenTest, ComingToThePageTriesAgain) {
    Open(SettingsIni({}, "SendHotKey=011F\r\n"));
    EXPECT_FALSE(Shown(SC::edtSendHotKey));
    // Another program takes the combination while the dialog is open.
    HoldOthers();
    C(SC::PageControl1).itemIndex = static_cast<int>(SettingsPage::Hotkey);
    // The handler is called directly, after the page index was set to match its argument. The
    // second call below names the page that is already current and must still try again.
    dlg->PageControl1Change(static_cast<int>(SettingsPage::Hotkey));
    EXPECT_TRUE(Shown(SC::edtSendHotKey));
    // ... and lets it go again.
    desk.heldByOthers.clear();
    dlg->PageControl1Change(static_cast<int>(SettingsPage::Hotkey));
    EXPECT_FALSE(Shown(SC::edtSendHotKey));
}

TEST_F(HotKeyTakenTest, OkIsNotRefusedForATakenCombination) {
    Open(SettingsIni({}, "SendHotKey=\r\n"));
    HoldOthers();
    Press(SC::edtSendHotKey, 'F', kCtrlShift);
    // Group 1 is selected first so that the shortcut lands in its entry, which is read back from
    // Items(1) below.
    dlg->SelectionChanged(SC::cmbDicGroup, 1);
    Press(SC::edtDicGrpShortcut, 0x78, ShiftState{false, true, false});
    ASSERT_TRUE(Shown(SC::edtSendHotKey));
    ASSERT_TRUE(Shown(SC::edtDicGrpShortcut));
    EXPECT_TRUE(dlg->FormCloseQuery(true));
    // No message box may appear either: the label is the only notice, and both combinations reach
    // the resulting data unchanged.
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(dlg->GetIniData().SendHotKey, "011F");
    EXPECT_EQ(dlg->GetIniData().DicGroups.Items(1).HotKeyText(), "100F9");
    ExpectNothingLeftRegistered();
}

}  // namespace
}  // namespace quorlin
