// The ホットキー page's controls.
#include "gui/pages/SettingsPageRows.h"

namespace quorlin::page_rows {

// Each hotkey edit has a line under it for the text telling that another program holds its
// combination: right-aligned under the four fixed edits, left-aligned under the edit of a new
// entry (the text is wider than the edit).
constexpr char kTaken[] = "このキーの組み合わせは他のプログラムが使用しています";

const ControlRow kHotkey[] = {
    {P(C::Label1), K::Label, 16, 16, 140, 12, "クリップボードの語句を検索", P(C::tshHotkey)},
    {P(C::Label2), K::Label, 16, 50, 117, 12, "クォーリンをアクティブ化", P(C::tshHotkey)},
    {P(C::Label3), K::Label, 16, 84, 121, 12, "次の辞書をアクティブ化", P(C::tshHotkey)},
    {P(C::Label4), K::Label, 16, 118, 121, 12, "前の辞書をアクティブ化", P(C::tshHotkey)},
    {P(C::Label5), K::Label, 16, 302, 345, 30,
     "※ここで [Shift]+[Tab] でフォーカスを移しても、押した [Shift] は入力されず、欄は元の内容のままです。",
     P(C::tshHotkey)},
    {P(C::edtSendHotKey), K::KeyCaptureEdit, 168, 12, 193, 20, nullptr, P(C::tshHotkey)},
    {P(C::lblSendHotKeyTaken), K::Label, 16, 33, 345, 12, kTaken, P(C::tshHotkey), SS_RIGHT},
    {P(C::edtActivateHotKey), K::KeyCaptureEdit, 168, 46, 193, 20, nullptr, P(C::tshHotkey)},
    {P(C::lblActivateHotKeyTaken), K::Label, 16, 67, 345, 12, kTaken, P(C::tshHotkey), SS_RIGHT},
    {P(C::edtNextDicHotKey), K::KeyCaptureEdit, 168, 80, 193, 20, nullptr, P(C::tshHotkey)},
    {P(C::lblNextDicHotKeyTaken), K::Label, 16, 101, 345, 12, kTaken, P(C::tshHotkey), SS_RIGHT},
    {P(C::edtPrevDicHotKey), K::KeyCaptureEdit, 168, 114, 193, 20, nullptr, P(C::tshHotkey)},
    {P(C::lblPrevDicHotKeyTaken), K::Label, 16, 135, 345, 12, kTaken, P(C::tshHotkey), SS_RIGHT},
    {P(C::grpActivateApp), K::GroupBox, 16, 154, 345, 143, "任意のアプリをアクティブ化", P(C::tshHotkey)},
    {P(C::Label11), K::Label, 8, 17, 52, 12, "ホットキー", P(C::grpActivateApp)},
    {P(C::Label12), K::Label, 174, 17, 145, 12, "ウィンドウタイトル(一部でOK)", P(C::grpActivateApp)},
    {P(C::Label15), K::Label, 61, 70, 120, 12, "←忘れず押して下さい。", P(C::grpActivateApp)},
    {P(C::edtActivateAppHotKey), K::KeyCaptureEdit, 8, 29, 161, 20, nullptr, P(C::grpActivateApp)},
    {P(C::lblActivateAppHotKeyTaken), K::Label, 8, 51, 329, 12, kTaken, P(C::grpActivateApp)},
    {P(C::edtActivateappCaption), K::Edit, 176, 29, 161, 20, nullptr, P(C::grpActivateApp)},
    {P(C::lstActivateApp), K::ListBox, 8, 86, 329, 49, nullptr, P(C::grpActivateApp)},
    {P(C::btnAddActivateList), K::Button, 9, 67, 49, 17, "↓追加", P(C::grpActivateApp)},
    {P(C::btnDelActivateList), K::Button, 287, 67, 49, 17, "×削除", P(C::grpActivateApp)},
    {P(C::btnExtractActivateList), K::Button, 231, 67, 49, 17, "↑取出", P(C::grpActivateApp)},
};

RowSpan Hotkey() { return RowsOf(kHotkey); }

}  // namespace quorlin::page_rows
