// 送信間隔: the wait before sending and the interval between dictionaries, in seconds with
// one decimal, each with a ▲ / ▼ pair of panels that step it.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "dialogs/QuorlinSettingsUnit.h"
#include "dialogs/pages/PageSupport.h"

namespace quorlin {

namespace {

using SC = SettingsControl;

constexpr std::int32_t kIntervalStep = 100;

}  // namespace

void TQuorlinSettings::LoadIntervalPage() {
    LoadShownSettings(SettingsPage::Interval);
    FLoadedStartDelay = C(SC::edtStartDelay).text;
    FLoadedSendInterval = C(SC::edtSendInterval).text;
}

// A seconds edit whose text is still the one it was loaded with keeps the value it was loaded with, exactly, and is not
// checked: the edit shows tenths only, and the file may hold any number (a hand-edited 150, or
// the 0 that loading keeps). An edited one is checked and stored as it reads.
bool TQuorlinSettings::CheckIntervalPage() {
    const std::string range =
        MsecToText(kMinIntervalMs) + " ～ " + MsecToText(kMaxIntervalMs) + " の範囲の数値を入力して下さい。";
    const auto refused = [](std::int32_t v) { return v < kMinIntervalMs || v > kMaxIntervalMs; };
    const bool startDelayEdited = C(SC::edtStartDelay).text != FLoadedStartDelay;
    const bool sendIntervalEdited = C(SC::edtSendInterval).text != FLoadedSendInterval;
    if (startDelayEdited && refused(TextToMsec(C(SC::edtStartDelay).text)))
        return Refuse(SC::edtStartDelay, SettingsPage::Interval,
                      "送信開始待ち時間の指定内容が無効です。\r\n" + range);
    if (sendIntervalEdited && refused(TextToMsec(C(SC::edtSendInterval).text)))
        return Refuse(SC::edtSendInterval, SettingsPage::Interval,
                      "送信間隔の指定内容が無効です。\r\n" + range);
    return true;
}

void TQuorlinSettings::StoreIntervalPage() {
    const std::int32_t startDelay = FIniCopy->StartDelay, sendInterval = FIniCopy->SendInterval;
    StoreShownSettings(SettingsPage::Interval);
    if (C(SC::edtStartDelay).text == FLoadedStartDelay) FIniCopy->StartDelay = startDelay;
    if (C(SC::edtSendInterval).text == FLoadedSendInterval) FIniCopy->SendInterval = sendInterval;
}

std::string TQuorlinSettings::MsecToText(std::int32_t msec) {
    // Tenths of a second, rounded half away from zero, as "###0.0" formats.
    const std::int64_t m = msec;
    const std::int64_t tenths = m >= 0 ? (m + 50) / 100 : -((-m + 50) / 100);
    const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
    std::string text = tenths < 0 ? "-" : "";
    text += std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
    return text;
}

std::int32_t TQuorlinSettings::TextToMsec(const std::string& text) {
    // A decimal number of seconds with "." as the separator whatever the locale; read digit by
    // digit, so one decimal converts exactly. Tenths are kept, further decimals dropped.
    const std::string t = TrimControls(AsciiDigits(text));
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    // Whole seconds beyond this are out of every range the dialog accepts; they saturate.
    constexpr std::int64_t kWholeLimit = 10000000;
    std::int64_t whole = 0;
    bool digits = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
        whole = std::min(whole * 10 + (t[i++] - '0'), kWholeLimit);
        digits = true;
    }
    int tenth = 0;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (i < t.size() && t[i] >= '0' && t[i] <= '9') tenth = t[i] - '0';
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            ++i;
            digits = true;
        }
    }
    if (!digits || i != t.size()) return 0;
    const std::int64_t ms = std::min<std::int64_t>((whole * 10 + tenth) * 100,
                                                   std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(negative ? -ms : ms);
}

void TQuorlinSettings::ArrowPanelDown(SettingsControl c) {
    // Pressed look on the press, whatever the panel looked like before.
    C(c).bevelOuter = Bevel::Lowered;
    Set(c);
    // The release comes to the panel wherever it happens, also off the panel or the dialog.
    FView.CapturePanel(c, true);
    const SC edit = c == SC::pnlStartDelayUp || c == SC::pnlStartDelayDown ? SC::edtStartDelay
                                                                           : SC::edtSendInterval;
    const Direction direction =
        c == SC::pnlStartDelayUp || c == SC::pnlSendIntervalUp ? Direction::Up : Direction::Down;
    StepSeconds(edit, kMaxIntervalMs, direction, kIntervalStep, kMinIntervalMs);
}

void TQuorlinSettings::ArrowPanelUp(SettingsControl c) {
    FView.CapturePanel(c, false);
    C(c).bevelOuter = Bevel::Raised;
    Set(c);
}

void TQuorlinSettings::PanelCaptureLost(SettingsControl c) {
    if (!IsArrowPanel(c) || C(c).bevelOuter == Bevel::Raised) return;
    C(c).bevelOuter = Bevel::Raised;
    Set(c);
}

void TQuorlinSettings::RaiseArrowPanels() {
    for (SC c : {SC::pnlStartDelayUp, SC::pnlStartDelayDown, SC::pnlSendIntervalUp,
                 SC::pnlSendIntervalDown}) {
        if (C(c).bevelOuter == Bevel::Raised) continue;
        C(c).bevelOuter = Bevel::Raised;
        Set(c);
    }
}

void TQuorlinSettings::StepSeconds(SettingsControl edit, std::int32_t maximum,
                                   Direction direction, std::int32_t step, std::int32_t minimum) {
    std::int32_t v = TextToMsec(C(edit).text);
    if (v == 0) return;
    v = std::clamp(v, minimum, maximum);
    v = direction == Direction::Up ? v + step : v - step;
    v = std::clamp(v, minimum, maximum);
    C(edit).text = MsecToText(v);
    Set(edit);
    FView.FocusControl(edit, true);
}

}  // namespace quorlin
