// What each destination of a search received: one receipt per destination of the active group,
// in list order, and the texts the main window shows of them (balloon, result window).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorlin {

enum class SendOutcome {
    Received,   // 届きました: the box's text read back equals what was pasted
    Sent,       // 送信しました: posted; the box's text cannot be read or differs
    DdeSent,    // DDE で送信しました
    DdeFailed,  // DDE で送信できませんでした
    NotFound,   // 見つかりません: window or box not found
    NoAnswer,   // 応答がありません: skipped by the responsiveness check
    Elevated,   // 管理者として実行中のため送信できません: higher integrity level than ours
    NoInput,    // 入力できません: attaching the input or setting the focus failed
};

// The outcome's text (code page 932).
const char* OutcomeText(SendOutcome outcome);
// Whether the word did not reach the destination (the balloon names such destinations).
bool IsUnreached(SendOutcome outcome);

struct SendReceipt {
    std::string caption;  // the destination's Caption (code page 932)
    SendOutcome outcome = SendOutcome::NotFound;
    std::uint32_t ms = 0;  // how long the destination's pass took, waits included
    // With WaitUntilReceived: the wait after the Enter ended as soon as the dictionary had
    // handled the word, after `waitedMs` of at most SendInterval. `waitedMs` is the time the
    // pass waited for that (SendInterval when it was not seen), 0 after a fixed wait.
    bool endedEarly = false;
    std::uint32_t waitedMs = 0;
};

struct SendReport {
    bool ran = false;         // a search has run since the start
    bool emptyGroup = false;  // the active group had no destination at all
    std::vector<SendReceipt> receipts;
};

// The balloon's text for a report (code page 932): empty when every destination was reached,
// else e.g. "3 件中 1 件の辞書に送信できませんでした: LDOCE（応答がありません）", or
// "このグループには送信先の辞書がありません" for an empty group.
std::string UnreachedSummary(const SendReport& report);

// One row of the result window: 辞書, 結果, 時間 (ms) (code page 932).
struct SendResultRow {
    std::string dictionary;
    std::string result;  // the outcome's text, with the early end when there was one
    std::string ms;
};
std::vector<SendResultRow> ResultRows(const SendReport& report);

}  // namespace quorlin
