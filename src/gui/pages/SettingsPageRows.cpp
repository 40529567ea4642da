#include "gui/pages/SettingsPageRows.h"

namespace quorlin {

RowSpan PageRows(SettingsPage page) {
    using Rows = RowSpan (*)();
    // In page-index order.
    static const Rows kPageRows[kSettingsPageCount] = {
        page_rows::General, page_rows::DestSet,  page_rows::Group,   page_rows::Dic,
        page_rows::Hotkey,  page_rows::Interval, page_rows::Options,
    };
    const int i = static_cast<int>(page);
    return i >= 0 && i < kSettingsPageCount ? kPageRows[i]() : RowSpan{nullptr, 0};
}

}  // namespace quorlin
