// The state of the settings dialog's controls, held by the dialog's logic (TQuorlinSettings)
// and rendered by the view. Every control has a typed name; its window id is derived from it,
// so the Win32 layer and the logic agree without looking names up. The end-to-end driver finds
// a control by its name (SettingsControlName) and takes the window id from it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "settings/QuorlinSettingFields.h"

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

// The controls of the dialog that no setting of QuorlinSettingFields.h names, page by page.
// clang-format off
#define QUORLIN_SETTINGS_DIALOG_CONTROLS(X)                                                      \
    /* Frame */                                                                                  \
    X(PageControl1) X(btnOK) X(btnCancel) X(btnHelp)                                             \
    X(tshGeneral) X(tshDestSet) X(tshGroup) X(tshDic) X(tshHotkey) X(tshInterval) X(tshVarious) \
    /* 全般 */                                                                                   \
    X(chkCompati95) X(lblCompati95Desc) X(btnCompati95Desc)                                      \
    X(grpFont) X(Label13) X(cmbFontName) X(Label14) X(cmbFontSize)                               \
    /* 送信先 */                                                                                 \
    X(pnlDragDropArea) X(edtHandle) X(btnAddHandle) X(lstDest) X(btnUp) X(btnDown) X(btnDelete)  \
    X(Label16) X(Label19) X(Label18) X(Label17)                                                  \
    /* グループ */                                                                               \
    X(cmbDicGroup) X(btnChgDicGrpName) X(cklDicGroup) X(edtDicGrpShortcut) X(pnlDicGrpAll)       \
    X(Label23) X(Label20) X(Label21) X(Label22) X(lblDicGrpShortcutTaken)                        \
    /* 辞書別 */                                                                                 \
    X(cmbDictionary) X(chkDicExactCaption) X(Label24) X(Label25)                                 \
    /* ホットキー */                                                                             \
    X(Label1) X(Label2) X(Label3) X(Label4) X(Label5)                                            \
    X(edtSendHotKey) X(edtActivateHotKey) X(edtNextDicHotKey) X(edtPrevDicHotKey)                \
    X(grpActivateApp) X(Label11) X(Label12) X(Label15) X(edtActivateAppHotKey)                   \
    X(edtActivateappCaption) X(lstActivateApp) X(btnAddActivateList) X(btnDelActivateList)       \
    X(btnExtractActivateList)                                                                    \
    X(lblSendHotKeyTaken) X(lblActivateHotKeyTaken) X(lblNextDicHotKeyTaken)                     \
    X(lblPrevDicHotKeyTaken) X(lblActivateAppHotKeyTaken)                                        \
    /* 送信間隔 */                                                                               \
    X(pnlStartDelayUp) X(pnlStartDelayDown) X(pnlSendIntervalUp) X(pnlSendIntervalDown)          \
    X(Label8) X(Label9) X(Label10)                                                               \
    /* その他 */                                                                                 \
    X(Label7) X(Label6)
// clang-format on

#define QUORLIN_CONTROL_OF_NONE(shape, name, value)
#define QUORLIN_CONTROL_OF_NOTHING()

// Every control of the dialog: the ones above, then the controls of the settings the pages
// show, in the order of QuorlinSettingFields.h.
enum class SettingsControl {
#define QUORLIN_CONTROL_ENUM(name) name,
#define QUORLIN_SHOWN_ENUM(shape, name, value, page, control) control,
    QUORLIN_SETTINGS_DIALOG_CONTROLS(QUORLIN_CONTROL_ENUM)
    QUORLIN_SETTING_FIELDS(QUORLIN_CONTROL_OF_NONE, QUORLIN_SHOWN_ENUM, QUORLIN_CONTROL_OF_NOTHING)
#undef QUORLIN_CONTROL_ENUM
#undef QUORLIN_SHOWN_ENUM
    Count
};

constexpr std::size_t kSettingsControlCount = static_cast<std::size_t>(SettingsControl::Count);

// The name of a control as the code spells it ("chkStayOnTop").
inline const char* SettingsControlName(SettingsControl c) {
#define QUORLIN_CONTROL_NAME(name) #name,
#define QUORLIN_SHOWN_NAME(shape, name, value, page, control) #control,
    static const char* const kNames[] = {
        QUORLIN_SETTINGS_DIALOG_CONTROLS(QUORLIN_CONTROL_NAME)
        QUORLIN_SETTING_FIELDS(QUORLIN_CONTROL_OF_NONE, QUORLIN_SHOWN_NAME,
                               QUORLIN_CONTROL_OF_NOTHING)};
#undef QUORLIN_CONTROL_NAME
#undef QUORLIN_SHOWN_NAME
    static_assert(sizeof kNames / sizeof kNames[0] == kSettingsControlCount, "a name per control");
    const std::size_t i = static_cast<std::size_t>(c);
    return i < kSettingsControlCount ? kNames[i] : "";
}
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

// The text beside a capture edit that tells that another program holds its combination
// ("このキーの組み合わせは他のプログラムが使用しています"); Count for any other control.
constexpr SettingsControl TakenLabelOf(SettingsControl edit) {
    switch (edit) {
        case SettingsControl::edtSendHotKey: return SettingsControl::lblSendHotKeyTaken;
        case SettingsControl::edtActivateHotKey: return SettingsControl::lblActivateHotKeyTaken;
        case SettingsControl::edtNextDicHotKey: return SettingsControl::lblNextDicHotKeyTaken;
        case SettingsControl::edtPrevDicHotKey: return SettingsControl::lblPrevDicHotKeyTaken;
        case SettingsControl::edtActivateAppHotKey:
            return SettingsControl::lblActivateAppHotKeyTaken;
        case SettingsControl::edtDicGrpShortcut: return SettingsControl::lblDicGrpShortcutTaken;
        default: return SettingsControl::Count;
    }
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
