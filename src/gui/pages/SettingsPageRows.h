// The control rows of the settings dialog's pages, one file per page beside the page's logic
// (dialogs/pages). Rows are in tab order, places at 96 dpi relative to the parent: the page's
// sheet, or a group box of the page.
#pragma once

#include <cstddef>

#include "dialogs/SettingsModel.h"
#include "gui/Controls.h"

namespace quorlin {

// The window id of a settings control in a control table.
constexpr int RowId(SettingsControl c) { return SettingsControlId(c); }

struct RowSpan {
    const ControlRow* rows;
    std::size_t count;
};

template <std::size_t N>
constexpr RowSpan RowsOf(const ControlRow (&rows)[N]) {
    return {rows, N};
}

RowSpan GeneralPageRows();
RowSpan DestSetPageRows();
RowSpan GroupPageRows();
RowSpan DicPageRows();
RowSpan HotkeyPageRows();
RowSpan IntervalPageRows();
RowSpan OptionsPageRows();

// The rows of a page.
RowSpan PageRows(SettingsPage page);

}  // namespace quorlin
