// The state of the main window's controls, held by the window's logic (TQuorlinMain) and
// rendered by the view. The logic changes the model, then asks the view to refresh the part it
// changed; the view reports the user's edits back through TQuorlinMain's event methods.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/Application.h"
#include "port/OsPort.h"

namespace quorlin {

// Places are in pixels of the window's current dpi (the view scales the 96-dpi design).
struct ControlModel {
    Rect bounds;  // client coordinates
    bool visible = true;
    bool enabled = true;
    FontSpec font;
};

// The main window's controls as the form is designed, at 96 dpi in a client area of 225 x 86;
// the logic lays them out anew for the window's width, font and dpi.
constexpr Rect kWordBoxDesign{8, 8, 8 + 153, 8 + 20};
constexpr Rect kSendButtonDesign{167, 8, 167 + 42, 8 + 21};
constexpr Rect kGroupComboDesign{8, 32, 8 + 201, 32 + 20};

// The texts of the word box (the word and its history) are UTF-8, so that a word keeps every
// character it was typed with; those of the group combo box are code page 932.
struct ComboModel : ControlModel {
    std::string text;                // the edit field's text (word box) / selected item text
    std::vector<std::string> items;  // the drop-down list
    int itemIndex = -1;              // the selected item of a drop-down list combo box
};

// One item of the popup menu. `id` is the command number the view reports on a click.
struct MenuItemModel {
    int id = 0;
    std::string name;     // component name (mniGoogle, ...); generated items: "mniGroup<row>"
    std::string caption;  // empty with `separator`
    bool separator = false;
    bool checked = false;
    bool visible = true;
    bool radio = false;
    std::uint16_t shortcut = 0;  // menu shortcut value (SC_* flags + virtual key); 0 = none
    std::vector<MenuItemModel> items;  // a submenu's items
};

enum class MainPart {
    Caption,     // the window title
    WordBox,     // cmbWord: text, items, font, bounds
    SendButton,  // btnSend: enabled, font, bounds
    GroupCombo,  // cmbGroupName: items, selection, visibility, font, bounds
    Menu,        // the popup menu (and the accelerators built from its shortcuts)
};

}  // namespace quorlin
