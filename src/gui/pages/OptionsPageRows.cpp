// The その他 page's controls.
#include "gui/pages/SettingsPageRows.h"

namespace quorlin {

namespace {

using C = SettingsControl;
using K = ControlKind;

// Gives the window id of a control; the table uses it for a row's own id and, in the last column,
// for its parent tshVarious.
constexpr int P(C c) { return RowId(c); }

// Label7 at 34, 163 belongs to the check box above it, which ends at 144 + 17 = 161, so the two
// move together.
const ControlRow kRows[] = {
    {P(C::chkAddSlashForCobuildEdict), K::CheckBox, 16, 16, 353, 17,
     "COBUILD E-dict に対しては \"word/word\" 形式で送信する", P(C::tshVarious)},
    {P(C::chkSetFocusToTextOnCobuildEdict), K::CheckBox, 320, 32, 353, 17,
     "COBUILD E-dict で検索後フォーカスを本文に移す", P(C::tshVarious)},
    {P(C::chkSetFocusToTextOnSrd), K::CheckBox, 16, 48, 353, 17,
     "小学館ランダムハウスで検索後フォーカスを本文に移す", P(C::tshVarious)},
    {P(C::chkCloseSrdNotFoundDlg), K::CheckBox, 16, 80, 353, 17,
     "小学館ランダムハウスの「見つかりませんでした」を自動で閉じる", P(C::tshVarious)},
    {P(C::chkNoEnterToPDIC), K::CheckBox, 16, 112, 353, 17,
     "PDIC に対しては [Enter] を送信しない", P(C::tshVarious)},
    {P(C::chkChangeEnterFor1stDic), K::CheckBox, 16, 144, 353, 17,
     "リスト先頭の辞書は [Enter] の送り方を変える", P(C::tshVarious)},
    {P(C::Label7), K::Label, 34, 163, 0, 0, "(↑通常はオフにして下さい。)", P(C::tshVarious)},
    {P(C::Label6), K::Label, 16, 192, 345, 33,
     "※ここでの設定項目は、[全般]ページの 「辞書をアクティブ化してから語句送信する」をオンにしないと機能しない場合があります。",
     P(C::tshVarious)},
};

}  // namespace

// The count comes from the array's type, so an added row is counted without another edit.
RowSpan OptionsPageRows() { return RowsOf(kRows); }

}  // namespace quorlin
