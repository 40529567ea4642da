// ホットキー: the four fixed hotkeys and the list of programs activated by a hotkey. The
// check also covers the groups' shortcut keys: no two keys of the dialog may be the same.
#include <cstdint>

#include "common/Application.h"
#include "text/Cp932Bytes.h"
#include "common/CommaText.h"
#include "dialogs/QuorlinSettingsUnit.h"
#include "dialogs/pages/PageSupport.h"

namespace quorlin {

namespace {

using SC = SettingsControl;

const char* const kM1 = "ホットキーの指定内容に不備があります。";
const char* const kM2 =
    "ホットキー・ショートカットキーの指定内容に誤りがあります。\r\n"
    "入力内容に重複がないか確認して下さい。";
const char* const kBothNeeded = "ホットキーとウィンドウタイトルは両方とも指定する必要があります。";

const SC kFixedKeys[] = {SC::edtSendHotKey, SC::edtActivateHotKey, SC::edtNextDicHotKey,
                         SC::edtPrevDicHotKey};

// The id of the trial registration on the dialog's window: the last one an application may
// use, apart from every id of the main window.
constexpr int kTrialHotKeyId = 0xBFFF;

}  // namespace

// Each text goes through SetCaptureText, which also records it as the edit's settled text and
// refreshes the label that says the combination is taken. Assigning the edit's text directly would
// leave both behind.
void TQuorlinSettings::LoadHotkeyPage() {
    const TQuorlinIniData& ini = *FIniCopy;
    SetCaptureText(SC::edtSendHotKey, HotKeyTextToDisplay(ini.SendHotKey));
    SetCaptureText(SC::edtActivateHotKey, HotKeyTextToDisplay(ini.ActivateHotKey));
    SetCaptureText(SC::edtNextDicHotKey, HotKeyTextToDisplay(ini.NextDicHotKey));
    SetCaptureText(SC::edtPrevDicHotKey, HotKeyTextToDisplay(ini.PrevDicHotKey));
    SettingsControlState& apps = C(SC::lstActivateApp);
    apps.items.clear();
    apps.itemIndex = -1;
    for (const std::string& line : ini.ActivateAppList) {
        // An item shows the value of the first line whose name matches its own, ASCII case aside.
        // Two lines named K and k therefore both show the value of whichever stands first.
        const std::string name = ListLineName(line);
        std::string value;
        for (const std::string& other : ini.ActivateAppList) {
            if (SameIgnoringAsciiCase(ListLineName(other), name)) {
                value = ListLineValue(other);
                break;
            }
        }
        apps.items.push_back(MakeActivateListItem(HotKeyTextToDisplay(name), value));
    }
}

bool TQuorlinSettings::CheckHotkeyPage() {
    // The true lets an empty text pass, since a fixed hotkey may be left unset; empty texts are
    // then skipped in the comparison below.
    for (SC c : kFixedKeys)
        if (!IsHotKeyDisplayComplete(C(c).text, true)) return Refuse(c, SettingsPage::Hotkey, kM1);

    // Each text with the control that shows it: the later of the first two alike is refused.
    std::vector<std::string> keys;
    // Filled in step with keys, one entry for each text, so that the index of a duplicate also
    // finds its control and page. With four hotkeys, two list items and one group shortcut, the
    // shortcut is number 6; if it equals number 1, entry 6 is refused and the Group page is named.
    std::vector<std::pair<SC, SettingsPage>> shownBy;
    for (SC c : kFixedKeys) {
        if (C(c).text.empty()) continue;
        keys.push_back(C(c).text);
        shownBy.emplace_back(c, SettingsPage::Hotkey);
    }
    // Only the part before the first " = " is compared, so two programs may share a caption but
    // not a key.
    for (const std::string& item : C(SC::lstActivateApp).items) {
        keys.push_back(SplitActivateListItem(item).first);
        shownBy.emplace_back(SC::lstActivateApp, SettingsPage::Hotkey);
    }
    // The shortcuts come last, so a clash between a hotkey and a shortcut is reported at the
    // group. They are converted to the display form first, because the texts above are in that
    // form.
    for (int n = 0; n < TQuorlinDicGroups::kCount; ++n) {
        const std::string shortcut = HotKeyTextToDisplay(FDicGroups->Items(n).HotKeyText());
        if (shortcut.empty()) continue;
        keys.push_back(shortcut);
        shownBy.emplace_back(SC::cmbDicGroup, SettingsPage::Group);
    }
    const int twice = FirstDuplicateIgnoringCase(FPort, keys);
    if (twice >= 0) {
        const auto& refused = shownBy[static_cast<std::size_t>(twice)];
        return Refuse(refused.first, refused.second, kM2);
    }
    return true;
}

// The reverse of LoadHotkeyPage: the edits and list items hold display texts and are turned back
// into the stored form. The program list is rebuilt from the items, in their order.
void TQuorlinSettings::StoreHotkeyPage() {
    TQuorlinIniData& ini = *FIniCopy;
    ini.SendHotKey = DisplayToHotKeyText(C(SC::edtSendHotKey).text);
    ini.ActivateHotKey = DisplayToHotKeyText(C(SC::edtActivateHotKey).text);
    ini.NextDicHotKey = DisplayToHotKeyText(C(SC::edtNextDicHotKey).text);
    ini.PrevDicHotKey = DisplayToHotKeyText(C(SC::edtPrevDicHotKey).text);

    ini.ActivateAppList.clear();
    for (const std::string& item : C(SC::lstActivateApp).items) {
        const auto parts = SplitActivateListItem(item);
        ini.ActivateAppList.push_back(DisplayToHotKeyText(parts.first) + "=" + parts.second);
    }
}

// The " = " written here is what SplitActivateListItem looks for; the two have to change together.
std::string TQuorlinSettings::MakeActivateListItem(const std::string& display,
                                                   const std::string& caption) {
    return display + " = " + caption;
}

// Splits at the first " = ", so a caption may contain the separator itself: "K = a = b" gives "K"
// and "a = b". An item without it is returned whole as both halves.
std::pair<std::string, std::string> TQuorlinSettings::SplitActivateListItem(
    const std::string& item) {
    const std::size_t p = item.find(" = ");  // ASCII only: never inside a double-byte character
    if (p == std::string::npos) return {item, item};
    return {item.substr(0, p), item.substr(p + 3)};
}

// Changes the model only; a caller that wants it shown calls Set afterwards. A text of modifiers
// alone is not recorded as settled, which leaves FocusLost the last complete or empty text to go
// back to.
void TQuorlinSettings::SetCaptureText(SettingsControl edit, const std::string& text) {
    C(edit).text = text;
    if (IsHotKeyDisplayComplete(text, true)) FSettledText[static_cast<std::size_t>(edit)] = text;
    RefreshTaken(edit);
}

// Finds out by trying: a registration that fails counts as taken, and one that succeeds is undone
// at once, or the dialog itself would keep the combination. Empty and incomplete texts are not
// tried and count as free.
bool TQuorlinSettings::IsHotKeyTaken(const std::string& display) {
    if (!IsHotKeyDisplayComplete(display, false)) return false;
    const std::string text = DisplayToHotKeyText(display);
    const auto key = static_cast<std::uint32_t>(KeyNameToKeyCode(HotKeyTextKeyName(text)));
    const Wnd wnd = FView.Handle();
    if (!FPort.RegisterHotKey(wnd, kTrialHotKeyId, HotKeyTextToModifiers(text), key)) return true;
    FPort.UnregisterHotKey(wnd, kTrialHotKeyId);
    return false;
}

void TQuorlinSettings::RefreshTaken(SettingsControl edit) {
    const SC label = TakenLabelOf(edit);
    // SC::Count means that the edit has no such label.
    if (label == SC::Count) return;
    const bool taken = IsHotKeyTaken(C(edit).text);
    if (C(label).visible == taken) return;
    C(label).visible = taken;
    Set(label);
}

void TQuorlinSettings::RefreshTakenOfPage(SettingsPage page) {
    // Another program may have taken or freed a combination since the edit got it.
    if (page == SettingsPage::Hotkey) {
        for (SC c : kFixedKeys) RefreshTaken(c);
        RefreshTaken(SC::edtActivateAppHotKey);
    } else if (page == SettingsPage::Group) {
        RefreshTaken(SC::edtDicGrpShortcut);
    }
}

void TQuorlinSettings::edtHotKeyKeyDown(SettingsControl sender, std::uint16_t key,
                                        ShiftState shift) {
    if (key == vk::TAB) return;  // moves the focus
    const bool modifiers = shift.shift || shift.alt || shift.ctrl;
    if ((key == vk::RETURN || key == vk::ESCAPE) && !modifiers) return;  // OK and キャンセル
    const std::string text = KeyToHotKeyDisplay(key, shift);
    // A key held down repeats its message; the repeats end here without another trial registration
    // or redraw.
    if (text == C(sender).text) return;
    SetCaptureText(sender, text);
    Set(sender);
    if (sender == SC::edtDicGrpShortcut) edtDicGrpShortcutChange();
}

// A release that finds the text still incomplete means modifiers were let go without a key, and
// the edit is emptied. With Ctrl and Shift held, releasing either one is enough. The empty text
// also becomes the settled one, so FocusLost will not bring the earlier combination back.
void TQuorlinSettings::edtHotKeyKeyUp(SettingsControl sender, std::uint16_t, ShiftState) {
    if (IsHotKeyDisplayComplete(C(sender).text, false) || C(sender).text.empty()) return;
    SetCaptureText(sender, std::string());
    Set(sender);
    if (sender == SC::edtDicGrpShortcut) edtDicGrpShortcutChange();
}

void TQuorlinSettings::FocusLost(SettingsControl c) {
    if (!IsHotKeyCaptureEdit(c)) return;
    // Shift+Tab, Alt+Tab or a click elsewhere while modifiers are held: the modifiers pressed
    // on the way out do not replace the combination the edit held.
    if (IsHotKeyDisplayComplete(C(c).text, true)) return;
    const std::string before = FSettledText[static_cast<std::size_t>(c)];
    SetCaptureText(c, before);
    Set(c);
    if (c == SC::edtDicGrpShortcut) edtDicGrpShortcutChange();
}

void TQuorlinSettings::btnAddActivateListClick() {
    const std::string key = C(SC::edtActivateAppHotKey).text;
    if (!IsHotKeyDisplayComplete(key, true)) {
        Warn(kM1);
        return;
    }
    const std::string caption = TrimControls(C(SC::edtActivateappCaption).text);
    // The test above lets an empty key pass, so it is caught here, together with a caption of
    // nothing but blanks.
    if (key.empty() || caption.empty()) {
        Warn(kBothNeeded);
        return;
    }
    SettingsControlState& list = C(SC::lstActivateApp);
    bool replacedSelected = false;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        const auto entry = SplitActivateListItem(list.items[i]);
        if (entry.first != key) continue;
        if (entry.second == caption) {
            Warn("\"" + entry.first + " = " + entry.second + "\" は既に登録されています。");
            return;
        }
        const std::string question = entry.first + " は \"" + entry.second +
                                     "\" として登録されています。\r\n\"" + caption +
                                     "\" で置き換えてよろしいですか？";
        // Any answer but yes leaves the list and both edits as they are.
        if (FPort.MessageBox(FView.Handle(), question, kApplicationTitle,
                             mb::YESNO | mb::ICONWARNING) !=
            mb::ID_YES)
            return;
        // The selection stays on the entry the user chose (the next ×削除 deletes that one);
        // when the replaced entry was selected, the new entry is.
        const int selected = list.itemIndex;
        // With items A, B, C, the last one selected and A replaced, erasing A moves C from 2 to 1
        // and the selection follows it; the new entry becomes 2. Had A been selected, the new
        // entry at 2 would be selected instead.
        const int removed = static_cast<int>(i);
        list.items.erase(list.items.begin() + static_cast<std::ptrdiff_t>(i));
        if (selected == removed) replacedSelected = true;
        else if (selected > removed) list.itemIndex = selected - 1;
        break;
    }
    list.items.push_back(MakeActivateListItem(key, caption));
    if (replacedSelected) list.itemIndex = static_cast<int>(list.items.size()) - 1;
    Set(SC::lstActivateApp);
    // Emptying through SetCaptureText clears the settled text too; otherwise leaving the edit with
    // modifiers held would bring the added key back.
    SetCaptureText(SC::edtActivateAppHotKey, std::string());
    C(SC::edtActivateappCaption).text.clear();
    Set(SC::edtActivateAppHotKey);
    Set(SC::edtActivateappCaption);
}

void TQuorlinSettings::btnDelActivateListClick() {
    SettingsControlState& list = C(SC::lstActivateApp);
    const int i = list.itemIndex;
    if (i < 0 || i >= static_cast<int>(list.items.size())) return;
    list.items.erase(list.items.begin() + i);
    // With nothing selected, a second click deletes nothing.
    list.itemIndex = -1;
    Set(SC::lstActivateApp);
}

// Copies the selected entry into the edits and leaves it in the list. Adding it again with another
// caption leads to the question about replacing; with another key it becomes a second entry.
void TQuorlinSettings::btnExtractActivateListClick() {
    const SettingsControlState& list = C(SC::lstActivateApp);
    const int i = list.itemIndex;
    if (i < 0 || i >= static_cast<int>(list.items.size())) return;
    const auto entry = SplitActivateListItem(list.items[static_cast<std::size_t>(i)]);
    SetCaptureText(SC::edtActivateAppHotKey, entry.first);
    C(SC::edtActivateappCaption).text = entry.second;
    Set(SC::edtActivateAppHotKey);
    Set(SC::edtActivateappCaption);
}

}  // namespace quorlin
