/*
 * Turns a tree of menu item models into a Win32 popup menu and into accelerator entries, so that
 * the shortcuts also work while no menu is open. Both walks recurse through submenus and pass on
 * the model's ids, so a click and a key press name the same command. AcceleratorTable keeps the
 * entries as a live table; callers fetch the handle from Get anew for each use, because a Get
 * after a Set destroys the tables that were replaced.
 */
#include "gui/PopupMenu.h"

#include "port/win32/Cp932.h"

namespace quorlin {

namespace {

// Digits, letters and F1 to F24 are named directly: VK_F1 + 4 gives "F5". Other keys take the
// keyboard layout's name for their scan code, which GetKeyNameTextW expects from bit 16 up. A key
// with no scan code or no name yields an empty string.
std::string KeyName(std::uint8_t vk) {
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::string(1, static_cast<char>(vk));
    if (vk >= VK_F1 && vk <= VK_F24) return "F" + std::to_string(vk - VK_F1 + 1);
    const UINT scan = ::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    wchar_t name[64] = {};
    if (scan != 0 && ::GetKeyNameTextW(static_cast<LONG>(scan << 16), name, 64) > 0)
        return Cp932::ToCp932(std::wstring(name));
    return std::string();
}

void AppendItems(HMENU menu, const std::vector<MenuItemModel>& items) {
    for (const MenuItemModel& item : items) {
        if (!item.visible) continue;
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        // Declared outside the branch because info points into it until InsertMenuItemW has copied
        // the text.
        std::wstring text;
        if (item.separator) {
            info.fMask = MIIM_FTYPE;
            info.fType = MFT_SEPARATOR;
        } else {
            std::string caption = item.caption;
            const std::string keys = ShortcutText(item.shortcut);
            if (!keys.empty()) caption += "\t" + keys;
            text = Cp932::ToWide(caption);
            info.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_ID | MIIM_STATE;
            info.fType = MFT_STRING | (item.radio ? MFT_RADIOCHECK : 0);
            info.fState = item.checked ? MFS_CHECKED : MFS_UNCHECKED;
            info.wID = static_cast<UINT>(item.id);
            info.dwTypeData = text.empty() ? const_cast<wchar_t*>(L"") : &text[0];
            if (!item.items.empty()) {
                info.fMask |= MIIM_SUBMENU;
                // An attached submenu belongs to its parent, so destroying the top menu frees the
                // whole tree.
                info.hSubMenu = ::CreatePopupMenu();
                AppendItems(info.hSubMenu, item.items);
            }
        }
        ::InsertMenuItemW(menu, static_cast<UINT>(::GetMenuItemCount(menu)), TRUE, &info);
    }
}

void Collect(const std::vector<MenuItemModel>& items, std::vector<ACCEL>& out) {
    for (const MenuItemModel& item : items) {
        const std::uint8_t key = static_cast<std::uint8_t>(item.shortcut & 0xFF);
        if (!item.separator && key != 0) {
            ACCEL accel{};
            accel.fVirt = FVIRTKEY;
            if (item.shortcut & SC_SHIFT) accel.fVirt |= FSHIFT;
            if (item.shortcut & SC_CTRL) accel.fVirt |= FCONTROL;
            if (item.shortcut & SC_ALT) accel.fVirt |= FALT;
            accel.key = key;
            // An accelerator command has 16 bits, so ids must stay below 65536 to arrive
            // unchanged.
            accel.cmd = static_cast<WORD>(item.id);
            out.push_back(accel);
        }
        Collect(item.items, out);
    }
}

bool SameEntries(const std::vector<ACCEL>& a, const std::vector<ACCEL>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].fVirt != b[i].fVirt || a[i].key != b[i].key || a[i].cmd != b[i].cmd) return false;
    return true;
}

}  // namespace

std::string ShortcutText(std::uint16_t shortcut) {
    const std::uint8_t key = static_cast<std::uint8_t>(shortcut & 0xFF);
    if (key == 0) return std::string();
    std::string text;
    if (shortcut & SC_CTRL) text += "Ctrl+";
    if (shortcut & SC_SHIFT) text += "Shift+";
    if (shortcut & SC_ALT) text += "Alt+";
    return text + KeyName(key);
}

HMENU BuildPopupMenu(const std::vector<MenuItemModel>& items) {
    HMENU menu = ::CreatePopupMenu();
    if (menu) AppendItems(menu, items);
    return menu;
}

std::vector<ACCEL> CollectAccelerators(const std::vector<MenuItemModel>& items) {
    std::vector<ACCEL> out;
    Collect(items, out);
    return out;
}

AcceleratorTable::~AcceleratorTable() {
    for (HACCEL old : retired_) ::DestroyAcceleratorTable(old);
    if (table_) ::DestroyAcceleratorTable(table_);
}

void AcceleratorTable::Set(const std::vector<ACCEL>& entries) {
    // Unchanged shortcuts keep the same handle. Without a table there is nothing to keep, so
    // creation is tried again.
    if (table_ && SameEntries(entries, entries_)) return;
    if (table_) retired_.push_back(table_);
    table_ = nullptr;
    entries_ = entries;
    if (!entries_.empty())
        table_ = ::CreateAcceleratorTableW(entries_.data(), static_cast<int>(entries_.size()));
}

HACCEL AcceleratorTable::Get() {
    for (HACCEL old : retired_) ::DestroyAcceleratorTable(old);
    retired_.clear();
    return table_;
}

}  // namespace quorlin
