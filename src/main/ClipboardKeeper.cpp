#include "main/ClipboardKeeper.h"

namespace quorlin {

bool ClipboardKeeper::PutWord(Wnd owner, const std::string& utf8, bool keep) {
    kept_ = keep && port_.SaveClipboard(owner, keptContents_);
    if (!kept_) keptContents_.formats.clear();
    if (!port_.SetClipboardText(owner, utf8)) {
        kept_ = false;
        keptContents_.formats.clear();
        return false;
    }
    // Read after the clipboard has been closed: closing it may raise the number once more (the
    // system adds the forms it makes from the text then).
    if (kept_) wordSequence_ = port_.GetClipboardSequenceNumber();
    // Without a sequence number (no access to it) a later copy of the user's could not be told.
    if (wordSequence_ == 0) kept_ = false;
    return true;
}

void ClipboardKeeper::RestoreAfterRun(Wnd owner, bool allowed) noexcept {
    if (!kept_) return;
    kept_ = false;
    try {
        if (allowed) {
            // The notification of this change may come while it is made (from closing the
            // clipboard) or later (through other viewers of the chain).
            restoring_ = true;
            const bool restored = port_.RestoreClipboard(owner, keptContents_, wordSequence_);
            restoring_ = false;
            if (restored) restoredSequence_ = port_.GetClipboardSequenceNumber();
        }
    } catch (...) {
        restoring_ = false;
    }
    keptContents_.formats.clear();
}

bool ClipboardKeeper::IsOwnRestore() {
    if (restoring_) return true;
    return restoredSequence_ != 0 && port_.GetClipboardSequenceNumber() == restoredSequence_;
}

}  // namespace quorlin
