// What the clipboard held before a search put the word there, put back after the search.
#pragma once

#include <cstdint>
#include <string>

#include "port/OsPort.h"

namespace quorlin {

// A search that the user types puts its word on the clipboard, because the dictionaries paste
// it from there. With the setting RestoreClipboard, the keeper copies the clipboard's contents
// before the word goes there and puts them back once the search has ended, but only while the
// clipboard still holds that word: a copy that anyone made meanwhile wins. The contents it puts
// back are not a change the clipboard watch searches (IsOwnRestore).
class ClipboardKeeper {
public:
    explicit ClipboardKeeper(OsPort& port) : port_(port) {}
    ClipboardKeeper(const ClipboardKeeper&) = delete;
    ClipboardKeeper& operator=(const ClipboardKeeper&) = delete;

    // Puts the word on the clipboard for `owner` (SetClipboardText). With `keep`, the contents
    // are copied first; contents that cannot be copied are not kept, and the word goes there all
    // the same. False when the word could not be put there (then nothing is kept).
    bool PutWord(Wnd owner, const std::string& utf8, bool keep);
    // The end of a search: with `allowed`, puts the kept contents back when the clipboard's
    // sequence number is still the one the word's copy gave it. Afterwards nothing is kept,
    // whatever happened. Never throws: it runs on every way out of a search.
    void RestoreAfterRun(Wnd owner, bool allowed) noexcept;
    // Whether the clipboard holds what the last restore put there (also while it is putting it
    // there): its change notification is not a copy of the user's.
    bool IsOwnRestore();
    // Whether contents are kept for the end of the running search.
    bool HasKept() const { return kept_; }

private:
    OsPort& port_;
    ClipboardSnapshot keptContents_;
    bool kept_ = false;
    std::uint32_t wordSequence_ = 0;      // the sequence number right after the word's copy
    std::uint32_t restoredSequence_ = 0;  // ... right after the restore; 0: none yet
    bool restoring_ = false;
};

}  // namespace quorlin
