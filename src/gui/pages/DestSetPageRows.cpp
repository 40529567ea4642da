// The 送信先 page's controls.
#include "gui/pages/SettingsPageRows.h"

namespace quorlin::page_rows {

const ControlRow kDestSet[] = {
    {P(C::pnlDragDropArea), K::Panel, 8, 8, 25, 25, "★", P(C::tshDestSet)},
    {P(C::Label16), K::Label, 40, 8, 345, 41,
     "←この星を、辞書ソフトの入力エリアへドラッグ＆ドロップして下さい。", P(C::tshDestSet)},
    {P(C::Label19), K::Label, 40, 24, 345, 25,
     "その辞書ソフトのタイトル等の情報が↓ここに表示されます。", P(C::tshDestSet)},
    {P(C::edtHandle), K::ReadOnlyEdit, 9, 46, 368, 20, nullptr, P(C::tshDestSet)},
    {P(C::btnAddHandle), K::Button, 9, 70, 89, 25, "↓送信先に登録", P(C::tshDestSet)},
    {P(C::Label18), K::Label, 104, 72, 273, 33,
     "←このボタンを押さないと、上で指定した辞書ソフトが送信先として登録されませんのでご注意下さい。",
     P(C::tshDestSet)},
    {P(C::Label17), K::Label, 8, 112, 0, 0, "送信先一覧", P(C::tshDestSet)},
    // The rows are whole records, wider than the list: a horizontal scroll bar reaches them.
    {P(C::lstDest), K::ListBox, 8, 128, 321, 145, nullptr, P(C::tshDestSet), WS_HSCROLL},
    {P(C::btnUp), K::Button, 336, 128, 41, 17, "上へ", P(C::tshDestSet)},
    {P(C::btnDown), K::Button, 336, 149, 41, 17, "下へ", P(C::tshDestSet)},
    {P(C::btnDelete), K::Button, 336, 176, 41, 17, "削除", P(C::tshDestSet)},
};

RowSpan DestSet() { return RowsOf(kDestSet); }

}  // namespace quorlin::page_rows
