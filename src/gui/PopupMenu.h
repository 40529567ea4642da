// The popup menu and the keyboard shortcuts of a form, built from the logic's menu model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/Window.h"
#include "main/MainModel.h"
#include "settings/HotKeyText.h"

namespace quorlin {

// Menu shortcut values are the low byte the virtual key plus the flags SC_SHIFT, SC_CTRL and
// SC_ALT of the hotkey codec.

// The key text shown after a tab in a menu caption ("F1", "Ctrl+Shift+F"); empty for 0.
std::string ShortcutText(std::uint16_t shortcut);

// A popup menu of the visible items (hidden items and their submenus are left out); item ids
// are the model's ids. The caller destroys it.
HMENU BuildPopupMenu(const std::vector<MenuItemModel>& items);

// The shortcut of every item, hidden ones and those in hidden submenus included.
std::vector<ACCEL> CollectAccelerators(const std::vector<MenuItemModel>& items);

// An accelerator table rebuilt when the shortcuts change. The table replaced last is freed
// only at the next Get, outside the translation that may be using it.
class AcceleratorTable {
public:
    AcceleratorTable() = default;
    AcceleratorTable(const AcceleratorTable&) = delete;
    AcceleratorTable& operator=(const AcceleratorTable&) = delete;
    ~AcceleratorTable();
    void Set(const std::vector<ACCEL>& entries);
    HACCEL Get();

private:
    std::vector<ACCEL> entries_;
    HACCEL table_ = nullptr;
    std::vector<HACCEL> retired_;
};

}  // namespace quorlin
