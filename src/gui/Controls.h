// Controls of a form, created from a table: one row per control with its typed id, kind, place
// at 96 dpi and caption. The set scales the places to the form's dpi and keeps the handles by
// id; the form's handlers then work on the handles. Also the rendering of control models and
// the generic pieces the forms share (bound controls, key capture, panel mouse).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "gui/Window.h"
#include "main/MainModel.h"  // the control models the rendering functions take

namespace quorlin {

enum class ControlKind {
    Button,         // push button
    DefaultButton,  // push button pressed by Enter
    CheckBox,
    GroupBox,       // frame with a caption; its rows' places are relative to it
    Label,          // static text, word-wrapped; width or height 0: the size of its caption
    Edit,
    ReadOnlyEdit,   // read-only edit whose messages reach HandleControlMessage
    KeyCaptureEdit, // read-only edit that takes every key but Tab (FilterKeyCapture)
    ComboBox,       // drop-down combo box with an edit field
    DropDownList,   // drop-down list combo box, no edit field
    ListBox,
    CheckListBox,   // list of items with check boxes (a list view with check boxes)
    ReportList,     // rows of several columns under a header (a report-style list view)
    TabControl,     // page tabs; the pages are panels whose parent is the tab control
    Panel,          // plain container (a Panel window)
    RaisedPanel,    // container with a raised outer bevel
};

// A control's id in a table: the form's typed control name as its window id (WM_COMMAND,
// WM_NOTIFY), so that a misspelt name does not compile. 0 is the form itself.
struct ControlRow {
    int id;
    ControlKind kind;
    int left, top, width, height;  // at 96 dpi, relative to the parent
    const char* caption = nullptr;  // code page 932
    // A group box, tab control or panel of the same table, listed before this row; 0: the
    // form. Rows in a group box are its siblings, placed inside it; rows in a tab control (its
    // pages, which are panels) or in a panel are real children of it.
    int parent = 0;
    DWORD style = 0;    // extra window styles
    DWORD exStyle = 0;  // extra extended styles
    int maxLength = 0;  // edits and combo boxes: the most characters typed, 0: no limit
};

// The window id of a form's typed control name.
template <typename Id>
constexpr int RowId(Id id) {
    return static_cast<int>(id);
}

enum class PanelBevel { None, Raised, Lowered };

// A container child window. The notifications of its controls (WM_COMMAND, WM_NOTIFY,
// drawing and colour messages) go on to the form, and all of its own messages reach the
// form's HandleControlMessage first, so a form can capture the mouse on it (SetCapture) and
// watch its mouse with PanelMouseEvent.
class Panel : public Window {
public:
    Panel(Window& form, ControlKind kind);
    bool Create(HWND parent, int id, const RECT& place, const std::string& caption, DWORD style,
                DWORD exStyle);
    void SetBevels(PanelBevel outer, PanelBevel inner);
    PanelBevel OuterBevel() const { return outer_; }
    // A font for the caption other than the one WM_SETFONT gives (nullptr: that one).
    void SetCaptionFont(HFONT font);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    Window& form_;
    PanelBevel outer_ = PanelBevel::None;
    PanelBevel inner_ = PanelBevel::None;
    HFONT font_ = nullptr;
    HFONT captionFont_ = nullptr;
};

class ControlSet {
public:
    explicit ControlSet(Window& form) : form_(form) {}
    ControlSet(const ControlSet&) = delete;
    ControlSet& operator=(const ControlSet&) = delete;

    // Creates the rows in table order (which is also the tab order) at `dpi` with `font`.
    // The table must outlive the set.
    void Create(const ControlRow* rows, std::size_t count, int dpi, HFONT font);
    template <typename Id>
    HWND Get(Id id) const {
        return ById(RowId(id));
    }
    HWND ById(int id) const;
    // The panel object of a panel row, nullptr for other rows.
    Panel* PanelById(int id) const;
    // The row of a control; the edit field of a combo box gives the combo box's row.
    const ControlRow* Find(HWND control) const;
    const ControlRow* RowById(int id) const;
    // The edit field of a combo box row with an edit field.
    HWND EditOf(int id) const;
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
    const Entry* EntryOf(int id) const;
    HWND WindowParentOf(const ControlRow& row) const;
    RECT FinalPlace(const ControlRow& row, int dpi, HFONT font, HDC dc) const;
    void Place(const Entry& entry, int dpi, HFONT font, HDC dc);

    Window& form_;
    std::vector<Entry> entries_;
};

// --- Rendering a control model ------------------------------------------------------------

// A child's window rectangle in its parent's client coordinates.
RECT ChildRect(HWND child, HWND parent);

// The last place a combo box was given (MoveCombo) and the window rectangle it took then.
// A combo box's window keeps the height of its closed box, not the height it was given, so
// its rectangle alone cannot tell whether a move would change anything.
struct ComboPlace {
    bool known = false;
    Rect requested;
    LRESULT itemHeight = 0;
    RECT result{};
};
void NoteComboPlace(HWND combo, const Rect& requested, ComboPlace& place);

// Enables or disables and shows or hides a control, touching it only where it differs.
void RenderEnabledVisible(HWND control, bool enabled, bool visible);
// Font, place (unless the model's bounds are all 0), enabled and visible of a control model.
// `comboPlace`: the moves of a combo box (nullptr for other controls).
void RenderControl(HWND control, const ControlModel& model, HFONT font,
                   ComboPlace* comboPlace = nullptr);
// A combo box model: RenderControl, then the items (when they differ from `shownItems`, which
// then takes them), and the edit field's text (`editable`) or the selected item.
// The encoding of a model's texts: code page 932, or UTF-8 (the word box's word and history).
enum class TextForm { Cp932, Utf8 };

void RenderCombo(HWND combo, const ComboModel& model, HFONT font, ComboPlace* comboPlace,
                 std::vector<std::string>& shownItems, bool editable,
                 TextForm form = TextForm::Cp932);

// Bound controls: each shows one value of a model and is touched only when it differs.
// A check box bound to a Boolean.
void RenderChecked(HWND box, bool checked);
bool IsChecked(HWND box);
// An edit (or a combo box's edit field) bound to a text; true when the text was changed.
bool RenderText(HWND control, const std::string& text, TextForm form = TextForm::Cp932);
// A drop-down list or list box bound to its items and a selected index (-1: none).
void RenderItems(HWND control, ControlKind kind, const std::vector<std::string>& items,
                 int index, std::vector<std::string>& shownItems);
// A check-list box bound to items, their checks and a selected index.
void RenderCheckList(HWND list, const std::vector<std::string>& items,
                     const std::vector<bool>& checked, int index,
                     std::vector<std::string>& shownItems);

// --- Generic pieces ----------------------------------------------------------------------

// A key event of a key-capturing edit.
struct CapturedKey {
    enum class Kind { None, Down, Up };
    Kind kind = Kind::None;
    WORD key = 0;
    bool shift = false, ctrl = false, alt = false;
};
// Filters the messages of a read-only key-capturing edit (ControlKind::KeyCaptureEdit):
// key presses and releases, system keys (Alt combinations, F10) included, are reported in
// `key`; the system keys and typed characters are consumed, so that Alt+letter opens no menu
// and does not beep, F10 does not enter the menu and Alt+F4 does not close the window. Tab
// stays with the dialog manager, as do Enter and Esc without modifiers. Returns true when the
// message is consumed with `result`.
bool FilterKeyCapture(UINT message, WPARAM wParam, LPARAM lParam, CapturedKey& key,
                      LRESULT& result);

// A mouse event of a panel.
struct PanelMouse {
    enum class Kind { None, Down, Up, Move, CaptureLost };
    Kind kind = Kind::None;
    int button = 0;  // 0 left, 1 right, 2 middle
    POINT at{};      // client coordinates
};
PanelMouse PanelMouseEvent(UINT message, WPARAM wParam, LPARAM lParam);

// --- Control helpers (texts in code page 932 unless told otherwise) --------------------------

std::wstring ToWideAs(TextForm form, const std::string& text);
std::string FromWideAs(TextForm form, const wchar_t* text, std::size_t length);
std::string GetControlText(HWND control, TextForm form = TextForm::Cp932);
void SetControlText(HWND control, const std::string& text, TextForm form = TextForm::Cp932);
// Text of an item of a combo box.
std::string GetComboItemText(HWND combo, int index, TextForm form = TextForm::Cp932);
// Replaces the items of a combo box; the edit field keeps its text.
void SetComboItems(HWND combo, const std::vector<std::string>& items,
                   TextForm form = TextForm::Cp932);
// Brings a combo box's items from `shown` to `items`. A list that gained one item at its front
// (a history; at its bound it loses the oldest) is changed in place, which leaves the edit
// field's selection alone; anything else is replaced. True when the list was replaced.
bool UpdateComboItems(HWND combo, const std::vector<std::string>& items,
                      const std::vector<std::string>& shown, TextForm form = TextForm::Cp932);
// Moves a combo box: `bounds` is the closed box (its height follows from the font); the
// drop-down list below it shows `visibleItems` items.
void MoveCombo(HWND combo, const Rect& bounds, int visibleItems = 8);
// Check-list boxes.
void ClearCheckList(HWND list);
int AddCheckListItem(HWND list, const std::string& text, bool checked);
// Fit a check list's one column to its client area, and a list box's horizontal extent to its
// widest row (after the rows or the font changed).
void FitCheckListColumn(HWND list);
void FitListBoxExtent(HWND list);
bool IsCheckListItemChecked(HWND list, int index);
void SetCheckListItemChecked(HWND list, int index, bool checked);
// Tab controls.
int AddTab(HWND tabs, const std::string& caption);
// Report lists: the columns (caption, width at 96 dpi, right-aligned) at a dpi, and the rows
// (one text per column). Texts in code page 932.
struct ReportColumn {
    const char* caption;
    int width96;
    bool rightAligned = false;
};
void SetReportColumns(HWND list, const ReportColumn* columns, std::size_t count, int dpi);
void SetReportRows(HWND list, const std::vector<std::vector<std::string>>& rows);

}  // namespace quorlin
