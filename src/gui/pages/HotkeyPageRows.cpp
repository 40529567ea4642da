// The ホットキー page's controls.
#include "gui/pages/SettingsPageRows.h"

namespace quorlin {

namespace {

using C = SettingsControl;
using K = ControlKind;

constexpr int P(C c) { return RowId(c); }

const ControlRow kRows[] = {
    {P(C::Label1), K::Label, 16, 16, 140, 12, "クリップボードの語句を検索", P(C::tshHotkey)},
    {P(C::Label2), K::Label, 16, 40, 117, 12, "クォーリンをアクティブ化", P(C::tshHotkey)},
    {P(C::Label3), K::Label, 16, 64, 121, 12, "次の辞書をアクティブ化", P(C::tshHotkey)},
    {P(C::Label4), K::Label, 16, 88, 121, 12, "前の辞書をアクティブ化", P(C::tshHotkey)},
    {P(C::Label5), K::Label, 16, 248, 345, 41,
     "※ここで [Shift]+[Tab] でフォーカスを移しても、押した [Shift] は入力されず、欄は元の内容のままです。",
     P(C::tshHotkey)},
    {P(C::edtSendHotKey), K::KeyCaptureEdit, 168, 12, 193, 20, nullptr, P(C::tshHotkey)},
    {P(C::edtActivateHotKey), K::KeyCaptureEdit, 168, 36, 193, 20, nullptr, P(C::tshHotkey)},
    {P(C::edtNextDicHotKey), K::KeyCaptureEdit, 168, 60, 193, 20, nullptr, P(C::tshHotkey)},
    {P(C::edtPrevDicHotKey), K::KeyCaptureEdit, 168, 84, 193, 20, nullptr, P(C::tshHotkey)},
    {P(C::grpActivateApp), K::GroupBox, 16, 112, 345, 129, "任意のアプリをアクティブ化", P(C::tshHotkey)},
    {P(C::Label11), K::Label, 8, 17, 52, 12, "ホットキー", P(C::grpActivateApp)},
    {P(C::Label12), K::Label, 174, 17, 145, 12, "ウィンドウタイトル(一部でOK)", P(C::grpActivateApp)},
    {P(C::Label15), K::Label, 61, 56, 120, 12, "←忘れず押して下さい。", P(C::grpActivateApp)},
    {P(C::edtActivateAppHotKey), K::KeyCaptureEdit, 8, 29, 161, 20, nullptr, P(C::grpActivateApp)},
    {P(C::edtActivateappCaption), K::Edit, 176, 29, 161, 20, nullptr, P(C::grpActivateApp)},
    {P(C::lstActivateApp), K::ListBox, 8, 72, 329, 49, nullptr, P(C::grpActivateApp)},
    {P(C::btnAddActivateList), K::Button, 9, 53, 49, 17, "↓追加", P(C::grpActivateApp)},
    {P(C::btnDelActivateList), K::Button, 287, 53, 49, 17, "×削除", P(C::grpActivateApp)},
    {P(C::btnExtractActivateList), K::Button, 231, 53, 49, 17, "↑取出", P(C::grpActivateApp)},
};

}  // namespace

RowSpan HotkeyPageRows() { return RowsOf(kRows); }

}  // namespace quorlin
