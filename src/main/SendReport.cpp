/*
 * Turns the outcome recorded for each destination into display text. The balloon summary and the
 * result rows both take their wording from OutcomeText, while IsUnreached decides which receipts
 * the summary names.
 */
#include "main/SendReport.h"

namespace quorlin {

const char* OutcomeText(SendOutcome outcome) {
    switch (outcome) {
    case SendOutcome::Received: return "届きました";
    case SendOutcome::Sent: return "送信しました";
    case SendOutcome::DdeSent: return "DDE で送信しました";
    case SendOutcome::DdeFailed: return "DDE で送信できませんでした";
    case SendOutcome::NotFound: return "見つかりません";
    case SendOutcome::NoAnswer: return "応答がありません";
    case SendOutcome::Elevated: return "管理者として実行中のため送信できません";
    case SendOutcome::NoInput: return "入力できません";
    }
    return "";
}

bool IsUnreached(SendOutcome outcome) {
    switch (outcome) {
    case SendOutcome::Received:
    case SendOutcome::Sent:
    case SendOutcome::DdeSent: return false;
    // An outcome not listed above counts as unreached, so a newly added one shows up in the
    // balloon by default.
    default: return true;
    }
}

std::string UnreachedSummary(const SendReport& report) {
    if (!report.ran) return std::string();
    // An empty group leaves no receipts, which would otherwise pass below as nothing unreached.
    if (report.emptyGroup) return "このグループには送信先の辞書がありません";
    std::string names;
    std::size_t unreached = 0;
    for (const SendReceipt& r : report.receipts) {
        if (!IsUnreached(r.outcome)) continue;
        // The separator precedes every name but the first.
        if (unreached++ > 0) names += "、";
        names += r.caption + "（" + OutcomeText(r.outcome) + "）";
    }
    if (unreached == 0) return std::string();
    return std::to_string(report.receipts.size()) + " 件中 " + std::to_string(unreached) +
           " 件の辞書に送信できませんでした: " + names;
}

std::vector<SendResultRow> ResultRows(const SendReport& report) {
    std::vector<SendResultRow> rows;
    for (const SendReceipt& r : report.receipts) {
        SendResultRow row;
        row.dictionary = r.caption;
        row.result = OutcomeText(r.outcome);
        // A Sent receipt that ended early after 40 ms reads "送信しました（40 ms で次へ）"; a wait that ran
        // its full length adds nothing.
        if (r.endedEarly) row.result += "（" + std::to_string(r.waitedMs) + " ms で次へ）";
        row.ms = std::to_string(r.ms);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace quorlin
