// The send sequence after the history and the clipboard: the start delay, one pass for each
// destination of the active group in list order (select all, paste and Enter posted to its box,
// or one DDE poke, with the rules of single dictionaries), and the foreground given back at the
// end. Each pass leaves a receipt in the report.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/WindowToolkit.h"
#include "main/SendReport.h"
#include "port/OsPort.h"
#include "settings/QuorlinIniDataUnit.h"

namespace quorlin {

// What the send sequence keeps of the boxes' markers from one search to the next (the main
// window holds it).
struct MarkerRecord {
    // Boxes whose end-of-pass marker had not been handled when their pass gave up waiting, with
    // the text limit the marker puts back.
    std::map<Wnd, std::intptr_t> pending;
    // Boxes that have shown they keep a limit set from outside: they are not asked again.
    std::set<Wnd> carrying;
};

// The dictionaries that need more than paste and Enter, recognised by their title (and frame).
enum class DictionaryRule {
    None,
    DdePoke,       // gets the word through DDE instead of the paste
    WordTwice,     // searches "word/word"
    NoEnter,       // searches as it is typed into
    ResultText,    // focus to the result text after Enter; its not-found box is closed
};
DictionaryRule RuleFor(const std::string& caption, const std::string& frameClass);

class SendSequence {
public:
    // `sending` is called with true when the passes begin and with false when they end (the
    // send button is disabled meanwhile). `clicksCaption` tells, when asked, whether a window
    // brought forward also gets a click on its caption.
    SendSequence(OsPort& port, TQuorlinIniData& ini, MarkerRecord& markers,
                 std::function<void(bool)> sending, std::function<bool()> clicksCaption);

    // Sends the word (UTF-8; the clipboard holds it). An invalid stored handle throws, as the
    // send button's error; the report then holds the passes made until then.
    void Run(const std::string& word);
    const SendReport& Report() const { return report_; }

private:
    SendOutcome Pass(int index, TQuorlinDestInfo& dest, SendReceipt& receipt);
    SendOutcome DdePass(TQuorlinDestInfo& dest);
    void StartDelay();
    // Whether the window's process runs elevated, asked once per process and search: a box and
    // its frame are nearly always of one process.
    bool RunsElevated(Wnd wnd);
    // The wait after a pass: fixed, or until the box has handled the marker.
    void PassWait(Wnd box, bool marked, std::intptr_t original, SendReceipt& receipt);
    // Sets the box's limit one off before the posts; `answered` tells whether the box's thread
    // answered the first read.
    bool ArmMarker(Wnd box, std::intptr_t& original, bool& answered);
    // Reads the boxes back once every destination has been served: a receipt says "received"
    // when its box holds what was pasted.
    void ReadBack();

    // A box to read back: the receipt it decides, the box, its top-level window, the text.
    struct BoxToRead {
        std::size_t receipt;
        Wnd box, topLevel;
        std::string expected;
    };

    OsPort& port_;
    TQuorlinIniData& ini_;
    MarkerRecord& markers_;
    std::function<void(bool)> sending_;
    std::function<bool()> clicksCaption_;
    ResponseCheck answers_;
    SendReport report_;
    std::string wordUtf8_, wordCp932_;
    std::vector<BoxToRead> toRead_;
    std::vector<std::pair<ProcessId, bool>> elevated_;  // RunsElevated's answers
    Wnd firstBox_ = 0;
    std::uint32_t scan_ = 0;
    ThreadId self_ = 0;
};

}  // namespace quorlin
