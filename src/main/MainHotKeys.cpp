// The main window's global hotkeys: registering them and what each one does (the send, bringing
// this window forward, stepping through the dictionaries).
#include "main/QuorlinMainUnit.h"

#include "common/CommaText.h"
#include "common/IntText.h"
#include "common/WindowToolkit.h"
#include "settings/HotKeyText.h"

namespace quorlin {

namespace {

// Indexed by the same i as the fixed keys in RegisterHotKeys, so both keep one order.
const char* const kHotKeyFailures[] = {
    "「送信」のホットキー登録に失敗しました。",
    "「クォーリンアクティブ化」のホットキー登録に失敗しました。",
    "「次の辞書をアクティブ化」のホットキー登録に失敗しました。",
    "「前の辞書をアクティブ化」のホットキー登録に失敗しました。",
};

}  // namespace


// Registers the four fixed hotkeys, then one for each line of ActivateAppList. A key that cannot
// be registered is reported in a message box, and the loop goes on with the others.
void TQuorlinMain::RegisterHotKeys() {
    const Wnd wnd = FView.Handle();
    const std::string* fixed[] = {&FIniData->SendHotKey, &FIniData->ActivateHotKey,
                                  &FIniData->NextDicHotKey, &FIniData->PrevDicHotKey};
    for (int i = 0; i < 4; ++i) {
        const std::string& text = *fixed[i];
        // An empty setting means that no hotkey is wanted, so it is passed over without a message.
        if (text.empty()) continue;
        const std::uint32_t key =
            static_cast<std::uint32_t>(KeyNameToKeyCode(HotKeyTextKeyName(text)));
        // The id is Send + i, so the four ids have to be consecutive in the array's order: i = 2
        // registers NextDic.
        if (!FPort.RegisterHotKey(wnd, IdOf(HotKeyId::Send) + i, HotKeyTextToModifiers(text), key))
            FPort.MessageBox(wnd, kHotKeyFailures[i], kApplicationTitle, mb::OK);
    }
    const std::vector<std::string>& list = FIniData->ActivateAppList;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A line's name part is the hotkey and its value part the window text to look for. The
        // line's position becomes the offset in the id, which ActivateApplication gets back as its
        // index.
        const std::string text = ListLineName(list[i]);
        const std::uint32_t key =
            static_cast<std::uint32_t>(KeyNameToKeyCode(HotKeyTextKeyName(text)));
        if (!FPort.RegisterHotKey(wnd, IdOf(HotKeyId::ActivateAppFirst) + static_cast<int>(i),
                                  HotKeyTextToModifiers(text), key)) {
            const std::string message = "「\"" + ListLineValue(list[i]) +
                                        "\" をアクティブ化」のホットキー登録に失敗しました。";
            FPort.MessageBox(wnd, message, kApplicationTitle, mb::OK);
        }
    }
}

void TQuorlinMain::UnregisterHotKeys() {
    const Wnd wnd = FView.Handle();
    for (int id = IdOf(HotKeyId::Send); id <= IdOf(HotKeyId::PrevDic); ++id)
        FPort.UnregisterHotKey(wnd, id);
    // Counts by the list as it is now, so this has to run before the list is replaced: with three
    // lines registered and one left, offsets 1 and 2 would stay registered.
    for (std::size_t i = 0; i < FIniData->ActivateAppList.size(); ++i)
        FPort.UnregisterHotKey(wnd, IdOf(HotKeyId::ActivateAppFirst) + static_cast<int>(i));
}

void TQuorlinMain::WMHotKey(int id) {
    switch (id) {
    case IdOf(HotKeyId::Send):
        // Searches the clipboard's text, not the word box's.
        SearchClipboardText();
        return;
    case IdOf(HotKeyId::Activate):
        // Restored first, because SetForegroundWindow leaves a minimised window minimised.
        if (FView.IsMinimized()) FView.Restore();
        FPort.SetForegroundWindow(FView.Handle());
        FView.FocusWordBox();
        return;
    case IdOf(HotKeyId::NextDic): StepDictionary(true); return;
    case IdOf(HotKeyId::PrevDic): StepDictionary(false); return;
    default:
        if (id >= IdOf(HotKeyId::ActivateAppFirst) && id <= IdOf(HotKeyId::ActivateAppLast))
            ActivateApplication(id - IdOf(HotKeyId::ActivateAppFirst));
        return;
    }
}

bool TQuorlinMain::ClicksCaption() {
    // The Compati95 value is the one FormCreate read, so a change in the settings dialog has no
    // effect here until the next start.
    return FCompati95AtStart == 1 || GetWindowsKind(FPort) == TWindowsKind::wkWin2000;
}

void TQuorlinMain::BringForward(ResponseCheck& answers, Wnd wnd) {
    // Every step waits for the window's thread: a window that does not answer is left alone.
    if (!answers.Answers(wnd)) return;
    if (FPort.IsIconic(wnd)) FPort.ShowWindow(wnd, sw::RESTORE);
    ForceBringToTop(FPort, answers, wnd);
    if (answers.Answers(wnd)) FPort.SetForegroundWindow(wnd);
    if (ClicksCaption()) ClickCaption(FPort, answers, wnd);
}

// Collects the windows of the configured dictionaries in list order, finds the front window among
// them and brings its neighbour forward, wrapping at both ends.
void TQuorlinMain::StepDictionary(bool next) {
    const TQuorlinDestInfoStrings& dests = FIniData->Dictionaries;
    if (dests.Count() == 0) return;
    const Wnd front = GetTopLevelWindow(FPort, FPort.GetForegroundWindow());

    std::vector<Wnd> candidates;
    for (int i = 0; i < dests.Count(); ++i) {
        const TQuorlinDestInfo& d = dests.Items(i);
        std::uint64_t stored = 0;
        if (!TryStrToHandle(d.Handle(), stored)) stored = 0;
        const Wnd h = static_cast<Wnd>(stored);
        const std::string title = d.Caption();
        // Windows reuses handles, so the stored one is checked against the recorded classes and
        // title before use.
        if (StoredBoxMatches(FPort, h, d.ControlClass(), title, d.FrameClass())) {
            candidates.push_back(GetTopLevelWindow(FPort, h));
            continue;
        }
        Wnd w = FindWindowByCaption(FPort, title);
        // The frame class alone is a looser match, so it is tried only where the title need not be
        // exact.
        if (w == 0 && d.ExactCaption() == 0) {
            const std::string frameClass = d.FrameClass();
            w = FPort.FindWindow(&frameClass, nullptr);
        }
        if (w != 0) candidates.push_back(w);
    }
    if (candidates.empty()) return;

    const int last = static_cast<int>(candidates.size()) - 1;
    // Kept when the front window is no dictionary: the next key then starts at the first one, the
    // previous key at the last.
    int k = next ? 0 : last;
    for (int j = 0; j <= last; ++j) {
        if (GetTopLevelWindow(FPort, candidates[static_cast<std::size_t>(j)]) == front) {
            k = next ? j + 1 : j - 1;
            break;
        }
    }
    if (k > last) k = 0;
    if (k < 0) k = last;
    // A dictionary that does not answer is stepped over, in the direction of the key.
    ResponseCheck answers(FPort);
    const int count = last + 1;
    for (int step = 0; step < count; ++step) {
        // Adding count before the second % keeps a backward step from going negative: with count
        // 3, k 0 and step 1, (-1 % 3 + 3) % 3 is 2.
        const int index = ((next ? k + step : k - step) % count + count) % count;
        const Wnd w = GetTopLevelWindow(FPort, candidates[static_cast<std::size_t>(index)]);
        if (!answers.Answers(w)) continue;
        BringForward(answers, w);
        return;
    }
}

void TQuorlinMain::ActivateApplication(int index) {
    const std::vector<std::string>& list = FIniData->ActivateAppList;
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    const std::string wanted = ListLineValue(list[static_cast<std::size_t>(index)]);
    Wnd found = 0;
    // An empty text would be found in every title, so it matches no window instead.
    if (!wanted.empty()) {
        FPort.EnumWindows([&](Wnd w) {
            if (FPort.GetWindowText(w, kMaxWindowTextBytes).find(wanted) == std::string::npos)
                return true;
            found = w;
            // Ends the enumeration at the first title that contains the text.
            return false;
        });
    }
    ResponseCheck answers(FPort);
    if (found != 0 && FPort.IsWindowVisible(found)) BringForward(answers, found);
}

}  // namespace quorlin
