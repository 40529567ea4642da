#include "dialogs/QuorlinSettingsUnit.h"

namespace quorlin {

TQuorlinSettings::TQuorlinSettings(OsPort& port, SettingsView& view)
    : port_(port),
      view_(view),
      FIniCopy(std::make_unique<TQuorlinIniData>(port)),
      FDestList(std::make_unique<TQuorlinDestInfoStrings>()),
      FDicGroups(std::make_unique<TQuorlinDicGroups>()) {}

TQuorlinSettings::~TQuorlinSettings() = default;

void TQuorlinSettings::SetIniData(const TQuorlinIniData& source) {
    FIniCopy->CopyFrom(source);
    LoadControls();
}

SettingsPage TQuorlinSettings::ActivePage() const {
    const int i = C(SettingsControl::PageControl1).itemIndex;
    return i >= 0 && i < static_cast<int>(SettingsPage::Count) ? static_cast<SettingsPage>(i)
                                                               : SettingsPage::General;
}

void TQuorlinSettings::Click(SettingsControl) {}
void TQuorlinSettings::CheckClicked(SettingsControl c, bool checked) { C(c).checked = checked; }
void TQuorlinSettings::TextChanged(SettingsControl c, const std::string& text) { C(c).text = text; }
void TQuorlinSettings::SelectionChanged(SettingsControl c, int index) { C(c).itemIndex = index; }
void TQuorlinSettings::ItemCheckToggled(SettingsControl, int, bool) {}
void TQuorlinSettings::DoubleClick(SettingsControl) {}
void TQuorlinSettings::KeyDown(SettingsControl, std::uint16_t, TShiftState) {}
void TQuorlinSettings::KeyUp(SettingsControl, std::uint16_t, TShiftState) {}
void TQuorlinSettings::FocusLost(SettingsControl) {}
void TQuorlinSettings::MouseDown(SettingsControl, MouseButton, Point) {}
void TQuorlinSettings::MouseUp(SettingsControl, MouseButton, Point) {}
void TQuorlinSettings::MouseMove(SettingsControl, Point) {}
void TQuorlinSettings::CancelDrag() {}
void TQuorlinSettings::PageControl1Change(int) {}
bool TQuorlinSettings::FormCloseQuery(bool) { return true; }

void TQuorlinSettings::btnHelpClick() {}
void TQuorlinSettings::pnlDragDropAreaMouseDown(MouseButton, Point) {}
void TQuorlinSettings::pnlDragDropAreaMouseUp(MouseButton, Point) {}
void TQuorlinSettings::btnAddHandleClick() {}
void TQuorlinSettings::btnUpClick() {}
void TQuorlinSettings::btnDownClick() {}
void TQuorlinSettings::btnDeleteClick() {}
void TQuorlinSettings::cmbDicGroupClick() {}
void TQuorlinSettings::cklDicGroupClickCheck(int, bool) {}
void TQuorlinSettings::btnChgDicGrpNameClick() {}
void TQuorlinSettings::edtDicGrpShortcutChange() {}
void TQuorlinSettings::edtHotKeyKeyDown(SettingsControl, std::uint16_t, TShiftState) {}
void TQuorlinSettings::edtHotKeyKeyUp(SettingsControl, std::uint16_t, TShiftState) {}
void TQuorlinSettings::btnAddActivateListClick() {}
void TQuorlinSettings::btnDelActivateListClick() {}
void TQuorlinSettings::btnExtractActivateListClick() {}
void TQuorlinSettings::cmbDictionaryClick() {}
void TQuorlinSettings::chkDicExactCaptionClick() {}
void TQuorlinSettings::btnCompati95DescClick() {}

std::string TQuorlinSettings::MsecToText(std::int32_t) { return std::string(); }
std::int32_t TQuorlinSettings::TextToMsec(const std::string&) { return 0; }

std::string TQuorlinSettings::MakeActivateListItem(const std::string& display,
                                                   const std::string& caption) {
    return display + " = " + caption;
}

std::pair<std::string, std::string> TQuorlinSettings::SplitActivateListItem(
    const std::string& item) {
    const std::size_t p = item.find(" = ");
    if (p == std::string::npos) return {item, item};
    return {item.substr(0, p), item.substr(p + 3)};
}

int TQuorlinSettings::HelpContext(SettingsPage page) {
    static const int kContexts[] = {21, 54, 60, 62, 63, 64, 65};
    const int i = static_cast<int>(page);
    return i >= 0 && i < 7 ? kContexts[i] : 0;
}

void TQuorlinSettings::LoadControls() {}
void TQuorlinSettings::StoreControls() {}
bool TQuorlinSettings::ValidateControls() { return true; }
void TQuorlinSettings::SyncDestList() {}
void TQuorlinSettings::StepSeconds(SettingsControl, std::int32_t, Direction, std::int32_t,
                                   std::int32_t) {}
void TQuorlinSettings::Set(SettingsControl c) { view_.Refresh(c); }

}  // namespace quorlin
