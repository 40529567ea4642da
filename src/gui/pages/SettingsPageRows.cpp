/*
 * Finds a settings page's control rows by calling the function stored at the page's index.
 */
#include "gui/pages/SettingsPageRows.h"

namespace quorlin {

RowSpan PageRows(SettingsPage page) {
    using Rows = RowSpan (*)();
    // In page-index order.
    static const Rows kPageRows[kSettingsPageCount] = {
        GeneralPageRows, DestSetPageRows, GroupPageRows,  DicPageRows,
        HotkeyPageRows,  IntervalPageRows, OptionsPageRows,
    };
    const int i = static_cast<int>(page);
    // An index outside the table gives an empty span.
    return i >= 0 && i < kSettingsPageCount ? kPageRows[i]() : RowSpan{nullptr, 0};
}

}  // namespace quorlin
