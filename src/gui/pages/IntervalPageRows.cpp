// The 送信間隔 page's controls.
#include "gui/pages/SettingsPageRows.h"

namespace quorlin {

namespace {

using C = SettingsControl;
using K = ControlKind;

constexpr int P(C c) { return RowId(c); }

const ControlRow kRows[] = {
    {P(C::Label8), K::Label, 16, 20, 0, 0, "送信ボタン押下から送信開始までの待ち時間(秒)", P(C::tshInterval)},
    {P(C::edtStartDelay), K::Edit, 288, 16, 57, 20, nullptr, P(C::tshInterval), 0, 0, 4},
    {P(C::pnlStartDelayUp), K::RaisedPanel, 346, 16, 17, 10, "▲", P(C::tshInterval)},
    {P(C::pnlStartDelayDown), K::RaisedPanel, 346, 27, 17, 10, "▼", P(C::tshInterval)},
    {P(C::Label9), K::Label, 16, 52, 0, 0, "次の辞書アプリに語句送信するまでの間隔(秒)", P(C::tshInterval)},
    {P(C::edtSendInterval), K::Edit, 288, 48, 57, 20, nullptr, P(C::tshInterval), 0, 0, 4},
    {P(C::pnlSendIntervalUp), K::RaisedPanel, 346, 48, 17, 10, "▲", P(C::tshInterval)},
    {P(C::pnlSendIntervalDown), K::RaisedPanel, 346, 59, 17, 10, "▼", P(C::tshInterval)},
    {P(C::Label10), K::Label, 16, 88, 345, 49,
     "※これらの値を小さくしすぎると、各辞書アプリの動作が不安定になる場合があります。いきなり小さな値を設定するのは避けて、様子を見ながら少しずつ小さくしていくようにして下さい。",
     P(C::tshInterval)},
};

}  // namespace

RowSpan IntervalPageRows() { return RowsOf(kRows); }

}  // namespace quorlin
