// 辞書別: each destination's exact-title flag. The flag is written into the destination list
// at once, which the 送信先 page stores.
#include "dialogs/QuorlinSettingsUnit.h"

namespace quorlin {

namespace {

using SC = SettingsControl;

}  // namespace

void TQuorlinSettings::LoadDicPage() {
    const TQuorlinDestInfoStrings& dests = FIniCopy->Dictionaries;
    SettingsControlState& dics = C(SC::cmbDictionary);
    dics.items.clear();
    for (int i = 0; i < dests.Count(); ++i) dics.items.push_back(dests.Items(i).Caption());
    SelectDictionary(dests.Count() > 0 ? 0 : -1);
}

bool TQuorlinSettings::CheckDicPage() { return true; }

void TQuorlinSettings::StoreDicPage() {}

void TQuorlinSettings::RefreshDictionaryPage() {
    SettingsControlState& dics = C(SC::cmbDictionary);
    const std::string shown =
        dics.itemIndex >= 0 && dics.itemIndex < static_cast<int>(dics.items.size())
            ? dics.items[static_cast<std::size_t>(dics.itemIndex)]
            : std::string();
    dics.items.clear();
    const int count = FDestList->Count();
    if (count == 0) {
        SelectDictionary(-1);
        return;
    }
    for (int i = 0; i < count; ++i) dics.items.push_back(FDestList->Items(i).Caption());

    // The record selected before, found again: by its text (it may have moved), then at its
    // place when the caption there is still the same (another page changed its groups), then
    // the last entry of that caption, else the first entry.
    int select = -1;
    const auto textAt = [&](int i) -> const std::string& { return FDestList->Items(i).Text; };
    if (FDicIndex >= 0 && FDicIndex < count && textAt(FDicIndex) == FDicText) select = FDicIndex;
    for (int i = 0; select < 0 && i < count; ++i)
        if (textAt(i) == FDicText) select = i;
    if (select < 0 && FDicIndex >= 0 && FDicIndex < count &&
        dics.items[static_cast<std::size_t>(FDicIndex)] == shown)
        select = FDicIndex;
    for (int i = count - 1; select < 0 && i >= 0; --i)
        if (dics.items[static_cast<std::size_t>(i)] == shown) select = i;
    SelectDictionary(select < 0 ? 0 : select);
}

// Selects entry `index` of cmbDictionary (-1: none, the check box then unchecked and disabled)
// and shows that destination's exact-title flag. Nothing is written to the destination.
void TQuorlinSettings::SelectDictionary(int index) {
    SettingsControlState& dics = C(SC::cmbDictionary);
    SettingsControlState& exact = C(SC::chkDicExactCaption);
    if (index < 0 || index >= FDestList->Count() || index >= static_cast<int>(dics.items.size())) {
        dics.itemIndex = -1;
        FDicIndex = -1;
        FDicText.clear();
        exact.checked = false;
        exact.enabled = false;
    } else {
        dics.itemIndex = index;
        FDicIndex = index;
        FDicText = FDestList->Items(index).Text;
        exact.checked = FDestList->Items(index).ExactCaption() != 0;
        exact.enabled = true;
    }
    Set(SC::cmbDictionary);
    Set(SC::chkDicExactCaption);
}

void TQuorlinSettings::cmbDictionaryClick() {
    SelectDictionary(C(SC::cmbDictionary).itemIndex);
}

void TQuorlinSettings::chkDicExactCaptionClick() {
    const int i = C(SC::cmbDictionary).itemIndex;
    if (i < 0 || i >= FDestList->Count()) return;
    TQuorlinDestInfo& d = FDestList->Items(i);
    d.SetExactCaption(C(SC::chkDicExactCaption).checked);
    if (i == FDicIndex) FDicText = d.Text;
}

}  // namespace quorlin
