// Controls of a form, created from a table: one row per control with its component name,
// kind, id, place at 96 dpi and caption. The set scales the places to the form's dpi and
// keeps the handles by name and id; the form's handlers then work on the handles.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "gui/Window.h"

namespace quorlin {

enum class ControlKind {
    Button,         // push button
    DefaultButton,  // push button pressed by Enter
    CheckBox,
    RadioButton,
    GroupBox,       // frame with a caption; its rows' places are relative to it
    Label,          // static text; width or height 0: the size of its caption
    Edit,
    ReadOnlyEdit,   // read-only edit whose key presses reach HandleControlMessage
    ComboBox,       // drop-down combo box with an edit field
    DropDownList,   // drop-down list combo box, no edit field
    ListBox,
    CheckListBox,   // list of items with check boxes (a list view with check boxes)
    TabControl,     // page tabs; the pages are panels whose parent is the tab control
    Panel,          // plain container (a Panel window)
    RaisedPanel,    // container with a raised bevel
    LoweredPanel,   // container with a lowered bevel
};

struct ControlRow {
    const char* name;  // component name
    ControlKind kind;
    int id;            // the control id in WM_COMMAND and WM_NOTIFY
    int left, top, width, height;  // at 96 dpi, relative to the parent
    const char* caption = nullptr;  // code page 932
    // A group box, tab control or panel of the same table, listed before this row; nullptr:
    // the form. Rows in a group box are its siblings, placed inside it; rows in a tab control
    // (its pages, which are panels) or in a panel are real children of it.
    const char* parent = nullptr;
    DWORD style = 0;    // extra window styles
    DWORD exStyle = 0;  // extra extended styles
};

// A container child window. The notifications of its controls (WM_COMMAND, WM_NOTIFY,
// drawing and colour messages) go on to the form, and all of its own messages reach the
// form's HandleControlMessage first, so a form can capture the mouse on it (SetCapture).
class Panel : public Window {
public:
    Panel(Window& form, ControlKind kind) : form_(form), kind_(kind) {}
    bool Create(HWND parent, int id, const RECT& place, const std::string& caption, DWORD style,
                DWORD exStyle);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    Window& form_;
    ControlKind kind_;
    HFONT font_ = nullptr;
};

class ControlSet {
public:
    explicit ControlSet(Window& form) : form_(form) {}
    ControlSet(const ControlSet&) = delete;
    ControlSet& operator=(const ControlSet&) = delete;

    // Creates the rows in table order (which is also the tab order) at `dpi` with `font`.
    // The table must outlive the set.
    void Create(const ControlRow* rows, std::size_t count, int dpi, HFONT font);
    HWND Get(const char* name) const;
    HWND ById(int id) const;
    // The row of a control; the edit field of a combo box gives the combo box's row.
    const ControlRow* Find(HWND control) const;
    // The place of a row at `dpi` in its window parent's client coordinates.
    RECT PlaceOf(const ControlRow& row, int dpi) const;
    // Moves every control to its place at the new dpi and gives it `font`.
    void Rescale(int dpi, HFONT font);
    // The id of the first DefaultButton row, 0 when there is none.
    int DefaultButtonId() const;

private:
    struct Entry {
        const ControlRow* row = nullptr;
        HWND hwnd = nullptr;
        HWND edit = nullptr;  // a combo box's edit field
        std::unique_ptr<Panel> panel;
    };
    const Entry* EntryOf(const char* name) const;
    HWND WindowParentOf(const ControlRow& row) const;
    void Place(const Entry& entry, int dpi, HFONT font);

    Window& form_;
    std::vector<Entry> entries_;
};

// --- Control helpers (texts in code page 932) ---------------------------------------------

std::string GetControlText(HWND control);
void SetControlText(HWND control, const std::string& text);
// Text of an item of a combo box.
std::string GetComboItemText(HWND combo, int index);
// Replaces the items of a combo box; the edit field keeps its text.
void SetComboItems(HWND combo, const std::vector<std::string>& items);
// Moves a combo box: `bounds` is the closed box (its height follows from the font); the
// drop-down list below it shows `visibleItems` items.
void MoveCombo(HWND combo, const Rect& bounds, int visibleItems = 8);
// Check-list boxes.
void ClearCheckList(HWND list);
int AddCheckListItem(HWND list, const std::string& text, bool checked);
bool IsCheckListItemChecked(HWND list, int index);
void SetCheckListItemChecked(HWND list, int index, bool checked);
// Tab controls.
int AddTab(HWND tabs, const std::string& caption);

}  // namespace quorlin
