// The グループ page's controls.
#include "gui/pages/SettingsPageRows.h"

namespace quorlin {

namespace {

using C = SettingsControl;
using K = ControlKind;

constexpr int P(C c) { return RowId(c); }

const ControlRow kRows[] = {
    {P(C::Label20), K::Label, 8, 16, 0, 0, "辞書グループ名", P(C::tshGroup)},
    {P(C::cmbDicGroup), K::DropDownList, 96, 12, 209, 20, nullptr, P(C::tshGroup)},
    {P(C::btnChgDicGrpName), K::Button, 312, 14, 65, 17, "名称変更...", P(C::tshGroup)},
    {P(C::Label21), K::Label, 8, 40, 0, 0, "構成", P(C::tshGroup)},
    {P(C::cklDicGroup), K::CheckListBox, 8, 56, 369, 153, nullptr, P(C::tshGroup), WS_CLIPSIBLINGS},
    {P(C::Label22), K::Label, 8, 224, 0, 0, "ショートカットキー", P(C::tshGroup)},
    {P(C::edtDicGrpShortcut), K::KeyCaptureEdit, 104, 220, 273, 20, nullptr, P(C::tshGroup)},
    {P(C::pnlDicGrpAll), K::Panel, 8, 56, 369, 153, nullptr, P(C::tshGroup)},
    {P(C::Label23), K::Label, 24, 64, 323, 24,
     "このグループは、登録されているすべての辞書で構成されます。構成を変更することはできません。",
     P(C::pnlDicGrpAll)},
};

}  // namespace

RowSpan GroupPageRows() { return RowsOf(kRows); }

}  // namespace quorlin
