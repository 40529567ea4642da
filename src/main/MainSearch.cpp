// The main window's searches: the send button and what queues a search behind a running one,
// the triggers that start a search, and the receipts a search leaves.
#include <stdexcept>

#include "common/CommaText.h"
#include "main/QuorlinMainUnit.h"
#include "main/SendSequence.h"

namespace quorlin {

void TQuorlinMain::btnSendClick() {
    // A click that reaches a running search (a message sent during its waits) comes after it.
    if (FSearching) {
        QueueSearch(cmbWord.text, FClipboardTriggered);
        FClipboardTriggered = false;
        return;
    }
    TQuorlinIniData& ini = *FIniData;
    // The balloon of the last search goes with the next one.
    FView.ShowSendBalloon(std::string());

    // History and clipboard.
    FView.SelectWordBoxText();
    if (cmbWord.items.size() >= kMaxHistory)
        cmbWord.items.erase(cmbWord.items.begin() + (kMaxHistory - 1));
    cmbWord.items.insert(cmbWord.items.begin(), cmbWord.text);
    ini.History = PackCommaText(cmbWord.items);  // both UTF-8
    FView.Refresh(MainPart::WordBox);

    if (!FClipboardTriggered) {
        if (!FClipboardKeeper.PutWord(FView.Handle(), cmbWord.text, RestoresClipboard()))
            throw std::runtime_error("クリップボードを開けません");
        // With the watch on, the clipboard change itself starts the search.
        if (IsMenuChecked(MainMenuId::DetectClipboardChange)) return;
    }
    FClipboardTriggered = false;

    // From here on the window answers messages sent to it while it waits: triggers that they
    // carry are queued, a close is put off, and all of it is taken up when the search ends.
    FSearching = true;
    struct SearchEnd {
        TQuorlinMain& main;
        ~SearchEnd() {
            main.FClipboardKeeper.RestoreAfterRun(main.FView.Handle(), main.RestoresClipboard());
            main.FSearching = false;
            for (; main.FPendingReposts > 0; --main.FPendingReposts)
                main.FPort.PostMessage(main.FView.Handle(), msg::WM_PENDINGSEARCH, 0, 0);
            if (main.FCloseDeferred) {
                main.FCloseDeferred = false;
                main.FView.Close();
            }
        }
    } searchEnd{*this};
    SendToDestinations();
}

void TQuorlinMain::SendToDestinations() {
    SendSequence sequence(
        FPort, *FIniData, FMarkers,
        [this](bool sending) {
            btnSend.enabled = !sending;
            FView.Refresh(MainPart::SendButton);
        },
        [this] { return ClicksCaption(); });
    // The receipts are kept and shown also when a destination's record stops the search.
    struct Receipts {
        TQuorlinMain& main;
        const SendSequence& sequence;
        ~Receipts() {
            main.FLastReport = sequence.Report();
            main.FView.RefreshSendResults();
            if (!main.FIniData->ReportUnreached) return;
            const std::string summary = UnreachedSummary(main.FLastReport);
            if (!summary.empty()) main.FView.ShowSendBalloon(summary);
        }
    } receipts{*this, sequence};
    sequence.Run(cmbWord.text);
}

void TQuorlinMain::mniSendResultsClick() { FView.ShowSendResults(); }

void TQuorlinMain::QueueSearch(const std::string& word, bool clipboardTriggered) {
    PendingSearch search;
    search.word = word;
    search.clipboardTriggered = clipboardTriggered;
    FPendingSearches.push_back(search);
    FPort.PostMessage(FView.Handle(), msg::WM_PENDINGSEARCH, 0, 0);
}

void TQuorlinMain::WMPendingSearch() {
    // Taken from the queue inside a running search (a DDE transaction dispatches posted
    // messages while it waits): posted again when that search ends.
    if (FSearching) {
        ++FPendingReposts;
        return;
    }
    if (FPendingSearches.empty()) return;
    const PendingSearch search = FPendingSearches.front();
    FPendingSearches.pop_front();
    SetWordText(search.word, true);
    FClipboardTriggered = search.clipboardTriggered;
    if (!search.clipboardTriggered) {
        btnSendClick();
        return;
    }
    try {
        btnSendClick();
    } catch (...) {
        // Searches that the clipboard starts never show an error.
    }
}

bool TQuorlinMain::DeferClose() {
    if (!FSearching) return false;
    FCloseDeferred = true;
    return true;
}

void TQuorlinMain::SearchClipboardText() {
    try {
        std::string text;
        if (!FPort.GetClipboardText(FView.Handle(), text)) return;
        // Inside a running search (a notification sent during its waits): the text as it is
        // now is searched afterwards.
        if (FSearching) {
            QueueSearch(text, true);
            return;
        }
        SetWordText(text, true);
        FClipboardTriggered = true;
        btnSendClick();
    } catch (...) {
        // Searches that the clipboard starts never show an error.
    }
}

void TQuorlinMain::WMForwardCommandLine(std::uintptr_t wParam, std::intptr_t lParam) {
    auto takeAtom = [this](std::uintptr_t value) {
        const std::uint16_t atom = static_cast<std::uint16_t>(value & 0xFFFF);
        if (atom == 0) return std::string();
        std::string name = FPort.GlobalGetAtomName(atom);
        FPort.GlobalDeleteAtom(atom);
        return name;
    };
    // Both names are UTF-8; group names are code page 932.
    const std::string group = FPort.Utf8ToCp932(takeAtom(wParam));
    const std::string word = takeAtom(static_cast<std::uintptr_t>(lParam));
    if (!group.empty()) SelectGroup(GroupRowByName(group));
    if (word.empty()) return;
    SetWordText(word, true);
    FClipboardTriggered = false;
    btnSendClick();
}

}  // namespace quorlin
