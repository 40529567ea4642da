// グループ: the group editor (names, members and shortcut keys of the dictionary groups).
#include "dialogs/QuorlinSettingsUnit.h"
#include "dialogs/pages/PageSupport.h"

namespace quorlin {

namespace {

using SC = SettingsControl;

const char* const kM3 =
    "グループ名の指定内容に誤りがあります。\r\n入力内容に重複がないか確認して下さい。";

}  // namespace

// Opens on group 0, with every row checked and the check list disabled. Names and shortcuts are
// edited in FDicGroups, a working copy. Membership is not kept there: it sits in each destination
// record of FDestList, so StoreGroupPage alone does not save it.
void TQuorlinSettings::LoadGroupPage() {
    const TQuorlinIniData& ini = *FIniCopy;
    const TQuorlinDestInfoStrings& dests = ini.Dictionaries;
    SettingsControlState& groups = C(SC::cmbDicGroup);
    groups.items.clear();
    for (int n = 0; n < TQuorlinDicGroups::kCount; ++n)
        groups.items.push_back(ini.DicGroups.Items(n).Name());
    groups.itemIndex = 0;
    SettingsControlState& members = C(SC::cklDicGroup);
    members.items.clear();
    for (int i = 0; i < dests.Count(); ++i) members.items.push_back(dests.Items(i).Caption());
    members.itemChecked.assign(members.items.size(), true);
    members.itemIndex = -1;
    members.enabled = false;
    members.buttonFace = true;
    C(SC::pnlDicGrpAll).visible = true;
    // Read from the ini copy because FDicGroups is not filled until the next statement.
    SetCaptureText(SC::edtDicGrpShortcut, HotKeyTextToDisplay(ini.DicGroups.Items(0).HotKeyText()));
    FDicGroups->Assign(ini.DicGroups);
}

bool TQuorlinSettings::CheckGroupPage() {
    std::vector<std::string> names;
    for (int n = 0; n < TQuorlinDicGroups::kCount; ++n) names.push_back(FDicGroups->Items(n).Name());
    // A result of 0 or more means a duplicate was found. The edited names in FDicGroups are
    // compared, so a clash typed in this session is caught before anything is stored.
    if (FirstDuplicateIgnoringCase(FPort, names) >= 0)
        return Refuse(SC::cmbDicGroup, SettingsPage::Group, kM3);
    return true;
}

void TQuorlinSettings::StoreGroupPage() { FIniCopy->DicGroups.Assign(*FDicGroups); }

// Rebuilds the check list from FDestList, so that rows match the destinations after that list has
// changed. With no group selected, membership is looked up for group 0.
void TQuorlinSettings::RefreshGroupChecks() {
    const int g = C(SC::cmbDicGroup).itemIndex;
    SettingsControlState& members = C(SC::cklDicGroup);
    members.items.clear();
    members.itemChecked.clear();
    for (int i = 0; i < FDestList->Count(); ++i) {
        const TQuorlinDestInfo& d = FDestList->Items(i);
        members.items.push_back(d.Caption());
        members.itemChecked.push_back(InGroupSet(d.Groups(), g < 0 ? 0 : g));
    }
    // The highlighted row keeps its position, not its destination: when five rows shrink to three,
    // index 4 becomes -1 but index 2 stays.
    if (members.itemIndex >= static_cast<int>(members.items.size())) members.itemIndex = -1;
    Set(SC::cklDicGroup);
}

void TQuorlinSettings::cmbDicGroupClick() {
    const int g = C(SC::cmbDicGroup).itemIndex;
    if (g < 0 || g >= TQuorlinDicGroups::kCount) return;
    SettingsControlState& members = C(SC::cklDicGroup);
    members.enabled = g != 0;
    members.buttonFace = g == 0;
    C(SC::pnlDicGrpAll).visible = g == 0;
    members.itemChecked.assign(members.items.size(), false);
    // Bounded by both counts, since the rows are not rebuilt here and may differ in number from
    // FDestList. Rows beyond the list stay unchecked.
    for (int i = 0; i < FDestList->Count() && i < static_cast<int>(members.items.size()); ++i)
        members.itemChecked[static_cast<std::size_t>(i)] = InGroupSet(FDestList->Items(i).Groups(), g);
    Set(SC::cklDicGroup);
    Set(SC::pnlDicGrpAll);

    const std::string shortcut = HotKeyTextToDisplay(FDicGroups->Items(g).HotKeyText());
    if (shortcut != C(SC::edtDicGrpShortcut).text) {
        SetCaptureText(SC::edtDicGrpShortcut, shortcut);
        Set(SC::edtDicGrpShortcut);
        // The handler writes to the group the combo box now selects, so the shortcut goes back to
        // the group it was read from, not to the one just left.
        edtDicGrpShortcutChange();
    } else {
        SetCaptureText(SC::edtDicGrpShortcut, shortcut);
    }
}

void TQuorlinSettings::cklDicGroupClickCheck(int item, bool checked) {
    const int g = C(SC::cmbDicGroup).itemIndex;
    SettingsControlState& members = C(SC::cklDicGroup);
    if (item < 0 || item >= FDestList->Count() || item >= static_cast<int>(members.items.size()))
        return;
    // Covers "no group selected" (-1) too, so no record is touched in that case.
    if (g <= 0 || g >= TQuorlinDicGroups::kCount) {
        // Group 0 holds every destination; its checks cannot change.
        members.itemChecked[static_cast<std::size_t>(item)] = true;
        Set(SC::cklDicGroup);
        return;
    }
    members.itemChecked[static_cast<std::size_t>(item)] = checked;
    TQuorlinDestInfo& d = FDestList->Items(item);
    TGroupSet groups = d.Groups();
    // Only the bit of group g changes. A destination in groups 1 and 3 that is unchecked in group
    // 3 stays in group 1.
    if (checked) groups |= GroupBit(g);
    else groups &= ~GroupBit(g);
    d.SetGroups(groups);
}

void TQuorlinSettings::btnChgDicGrpNameClick() {
    SettingsControlState& groups = C(SC::cmbDicGroup);
    const int g = groups.itemIndex;
    if (g < 0 || g >= TQuorlinDicGroups::kCount || g >= static_cast<int>(groups.items.size()))
        return;
    std::string name = FDicGroups->Items(g).Name();
    // The box starts with the current name, and on cancel neither copy is changed. A duplicate
    // name is accepted here and refused later by CheckGroupPage.
    if (!FView.InputQuery("グループ名の変更", "グループ名を入力して下さい", name)) return;
    groups.items[static_cast<std::size_t>(g)] = name;
    groups.itemIndex = g;
    // The combo row is only what is shown; CheckGroupPage and StoreGroupPage read the name from
    // FDicGroups, so both must be updated.
    FDicGroups->Items(g).SetName(name);
    Set(SC::cmbDicGroup);
}

// Takes the text from the control's state, so the edit must be set before this is called. An
// incomplete key combination is stored as an empty shortcut, while the edit goes on showing what
// was pressed.
void TQuorlinSettings::edtDicGrpShortcutChange() {
    const int g = C(SC::cmbDicGroup).itemIndex;
    if (g < 0 || g >= TQuorlinDicGroups::kCount) return;
    const std::string& text = C(SC::edtDicGrpShortcut).text;
    FDicGroups->Items(g).SetHotKeyText(IsHotKeyDisplayComplete(text, false) ? DisplayToHotKeyText(text)
                                                                            : std::string());
}

}  // namespace quorlin
