// The state of the settings dialog's controls, held by the dialog's logic (TQuorlinSettings)
// and rendered by the view. Every control has a typed name; its window id is derived from it,
// so the Win32 layer, the logic and the end-to-end driver agree without looking names up.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace quorlin {

// The pages in page-index order.
enum class SettingsPage {
    General,   // 全般
    DestSet,   // 送信先
    Group,     // グループ
    Dic,       // 辞書別
    Hotkey,    // ホットキー
    Interval,  // 送信間隔
    Various,   // その他
    Count
};

// Every control of the dialog, page by page.
enum class SettingsControl {
    // Frame
    PageControl1, btnOK, btnCancel, btnHelp,
    tshGeneral, tshDestSet, tshGroup, tshDic, tshHotkey, tshInterval, tshVarious,
    // 全般
    chkStayOnTop, chkDetectClipboardChange, chkActivateAppBeforeSending, chkActivateDicAfterward,
    chkCompati95, lblCompati95Desc, btnCompati95Desc, chkShowGroupCombo,
    grpFont, Label13, cmbFontName, Label14, cmbFontSize,
    // 送信先
    pnlDragDropArea, edtHandle, btnAddHandle, lstDest, btnUp, btnDown, btnDelete,
    Label16, Label19, Label18, Label17,
    // グループ
    cmbDicGroup, btnChgDicGrpName, cklDicGroup, edtDicGrpShortcut, pnlDicGrpAll, Label23,
    Label20, Label21, Label22,
    // 辞書別
    cmbDictionary, chkDicExactCaption, Label24, Label25,
    // ホットキー
    Label1, Label2, Label3, Label4, Label5,
    edtSendHotKey, edtActivateHotKey, edtNextDicHotKey, edtPrevDicHotKey,
    grpActivateApp, Label11, Label12, Label15, edtActivateAppHotKey, edtActivateappCaption,
    lstActivateApp, btnAddActivateList, btnDelActivateList, btnExtractActivateList,
    // 送信間隔
    edtStartDelay, edtSendInterval, pnlStartDelayUp, pnlStartDelayDown, pnlSendIntervalUp,
    pnlSendIntervalDown, Label8, Label9, Label10,
    // その他
    chkAddSlashForCobuildEdict, chkSetFocusToTextOnCobuildEdict, chkSetFocusToTextOnSrd,
    chkCloseSrdNotFoundDlg, chkNoEnterToPDIC, chkChangeEnterFor1stDic, Label7, Label6,
    Count
};

constexpr std::size_t kSettingsControlCount = static_cast<std::size_t>(SettingsControl::Count);
constexpr int kSettingsPageCount = static_cast<int>(SettingsPage::Count);

// What the frame knows of a page: its sheet, its tab caption, its help context and the anchor
// of its section in the help page.
struct SettingsPageInfo {
    SettingsControl sheet;
    const char* caption;
    int helpContext;
    const char* helpAnchor;
};
// In page-index order.
extern const SettingsPageInfo kSettingsPages[kSettingsPageCount];

// The window id (WM_COMMAND / WM_NOTIFY) of a control.
constexpr int SettingsControlId(SettingsControl c) { return 3000 + static_cast<int>(c); }
constexpr bool IsSettingsControlId(int id) {
    return id >= 3000 && id < 3000 + static_cast<int>(SettingsControl::Count);
}
constexpr SettingsControl SettingsControlOfId(int id) {
    return static_cast<SettingsControl>(id - 3000);
}

// The key-capturing hotkey edits.
constexpr bool IsHotKeyCaptureEdit(SettingsControl c) {
    return c == SettingsControl::edtSendHotKey || c == SettingsControl::edtActivateHotKey ||
           c == SettingsControl::edtNextDicHotKey || c == SettingsControl::edtPrevDicHotKey ||
           c == SettingsControl::edtActivateAppHotKey || c == SettingsControl::edtDicGrpShortcut;
}

// The ▲ / ▼ panels beside the seconds edits of the 送信間隔 page.
constexpr bool IsArrowPanel(SettingsControl c) {
    return c == SettingsControl::pnlStartDelayUp || c == SettingsControl::pnlStartDelayDown ||
           c == SettingsControl::pnlSendIntervalUp || c == SettingsControl::pnlSendIntervalDown;
}

// Controls whose text the logic drives (edits, the font size box, the star panel). Every other
// control shows the fixed caption of the view's table.
constexpr bool LogicOwnsText(SettingsControl c) {
    switch (c) {
        case SettingsControl::edtHandle:
        case SettingsControl::pnlDragDropArea:
        case SettingsControl::edtDicGrpShortcut:
        case SettingsControl::edtSendHotKey:
        case SettingsControl::edtActivateHotKey:
        case SettingsControl::edtNextDicHotKey:
        case SettingsControl::edtPrevDicHotKey:
        case SettingsControl::edtActivateAppHotKey:
        case SettingsControl::edtActivateappCaption:
        case SettingsControl::edtStartDelay:
        case SettingsControl::edtSendInterval:
        case SettingsControl::cmbFontSize:
            return true;
        default:
            return false;
    }
}

enum class Bevel { None, Raised, Lowered };

// One control's state. Which fields matter depends on the control's kind:
//   check box: checked; edit / font size box: text; list box, drop-down list: items, itemIndex;
//   check list: items, itemChecked, itemIndex, buttonFace; panel: text (when the logic owns
//   it), bevelOuter; page control: itemIndex (the page shown).
// `enabled` and `visible` apply to every control.
struct SettingsControlState {
    std::string text;
    std::vector<std::string> items;
    std::vector<bool> itemChecked;
    int itemIndex = -1;
    bool checked = false;
    bool enabled = true;
    bool visible = true;
    bool buttonFace = false;  // a check list drawn in the button-face colour (group 0)
    Bevel bevelOuter = Bevel::None;
};

using SettingsControls = std::array<SettingsControlState, kSettingsControlCount>;

enum class MouseButton { Left, Right, Middle };

}  // namespace quorlin
