// The 全般 page's controls.
#include "gui/pages/SettingsPageRows.h"

namespace quorlin {

namespace {

using C = SettingsControl;
using K = ControlKind;

constexpr int P(C c) { return RowId(c); }

const ControlRow kRows[] = {
    {P(C::chkStayOnTop), K::CheckBox, 16, 16, 353, 17, "常に前面に表示する", P(C::tshGeneral)},
    {P(C::chkDetectClipboardChange), K::CheckBox, 16, 48, 353, 17,
     "クリップボードにセットされた語句を自動検索する", P(C::tshGeneral)},
    {P(C::chkActivateAppBeforeSending), K::CheckBox, 16, 80, 369, 17,
     "辞書をアクティブ化してから語句送信する (通常はオンにして下さい)", P(C::tshGeneral)},
    {P(C::chkActivateDicAfterward), K::CheckBox, 16, 112, 353, 17,
     "送信完了後に最初の辞書をアクティブ化する", P(C::tshGeneral)},
    {P(C::chkCompati95), K::CheckBox, 16, 144, 353, 17,
     "Win98で検索時 タスクバーの点滅が発生しないようにする", P(C::tshGeneral)},
    {P(C::btnCompati95Desc), K::Button, 184, 160, 113, 17, "詳しい説明...", P(C::tshGeneral)},
    {P(C::lblCompati95Desc), K::Label, 35, 162, 0, 0, "↑win.ini に修正を加えます。", P(C::tshGeneral)},
    {P(C::chkShowGroupCombo), K::CheckBox, 16, 184, 353, 17,
     "グループ切換用コンボボックスを表示する", P(C::tshGeneral)},
    {P(C::grpFont), K::GroupBox, 16, 216, 337, 49, "フォント", P(C::tshGeneral)},
    {P(C::Label13), K::Label, 16, 24, 0, 0, "フォント", P(C::grpFont)},
    {P(C::cmbFontName), K::DropDownList, 60, 20, 149, 20, nullptr, P(C::grpFont)},
    {P(C::Label14), K::Label, 224, 24, 0, 0, "サイズ", P(C::grpFont)},
    {P(C::cmbFontSize), K::ComboBox, 263, 20, 61, 20, nullptr, P(C::grpFont), 0, 0, 2},
};

}  // namespace

RowSpan GeneralPageRows() { return RowsOf(kRows); }

}  // namespace quorlin
