// The 辞書別 page's controls.
#include "gui/pages/SettingsPageRows.h"

namespace quorlin {

namespace {

using C = SettingsControl;
using K = ControlKind;

constexpr int P(C c) { return RowId(c); }

const ControlRow kRows[] = {
    {P(C::Label24), K::Label, 24, 16, 0, 0, "辞書", P(C::tshDic)},
    {P(C::cmbDictionary), K::DropDownList, 64, 12, 305, 20, nullptr, P(C::tshDic)},
    {P(C::chkDicExactCaption), K::CheckBox, 32, 56, 321, 17,
     "タイトルが完全に一致するウィンドウに対してのみ送信する", P(C::tshDic)},
    {P(C::Label25), K::Label, 48, 80, 305, 33,
     "↑複数起動が可能な辞書ソフトでは、このチェックをオンにしないと、誤った送信先に送信される場合があります。",
     P(C::tshDic)},
};

}  // namespace

RowSpan DicPageRows() { return RowsOf(kRows); }

}  // namespace quorlin
