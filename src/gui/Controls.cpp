/*
 * Turns a table of control rows into Win32 child windows, keeps their handles by id, and offers
 * helpers that read and fill such controls. Creation walks the table once, works out each place
 * from the 96 dpi design and appends an entry; lookups and rescaling then work on those entries,
 * so a row can find its parent only if the parent came earlier. Panels offer their messages to the
 * form first and pass their children's notifications on to it. The free functions keep no state:
 * they talk to the controls by messages and convert between byte strings and the wide text Windows
 * takes.
 */
#include "gui/Controls.h"

#include <algorithm>

#include "port/win32/Cp932.h"

namespace quorlin {

namespace {

constexpr wchar_t kPanelClass[] = L"QuorlinPanel";

bool IsPanelKind(ControlKind kind) {
    return kind == ControlKind::Panel || kind == ControlKind::RaisedPanel;
}

// Create and Place send these kinds through MoveCombo; the other kinds take their rectangle as it
// is.
bool IsComboKind(ControlKind kind) {
    return kind == ControlKind::ComboBox || kind == ControlKind::DropDownList;
}

// What the kind alone decides. Create ORs the row's own styles on top, so a row can add style bits
// but cannot take any away.
struct ClassAndStyle {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

// The switch has no default label, so a compiler that checks enum switches can report a kind
// without a case; the plain STATIC after it catches values outside the enum.
ClassAndStyle StylesOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::Button: return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
        case ControlKind::DefaultButton: return {L"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 0};
        case ControlKind::CheckBox: return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0};
        // A frame takes no focus, so it has no WS_TABSTOP and Tab passes over it, as it does over
        // a label.
        case ControlKind::GroupBox: return {L"BUTTON", BS_GROUPBOX, 0};
        case ControlKind::Label: return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
        case ControlKind::Edit:
            return {L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
        // ES_READONLY stops typing only; the program can still set the text with SetControlText.
        case ControlKind::ReadOnlyEdit:
        case ControlKind::KeyCaptureEdit:
            return {L"EDIT", ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP, WS_EX_CLIENTEDGE};
        case ControlKind::ComboBox:
            return {L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0};
        case ControlKind::DropDownList:
            return {L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0};
        case ControlKind::ListBox:
            // Without LBS_NOINTEGRALHEIGHT the list box would shrink to a whole number of rows and
            // no longer fill its place. LBS_NOTIFY makes it report selection changes.
            return {L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
                    WS_EX_CLIENTEDGE};
        // A report view shows items only once it has a column, so Create inserts one; its header
        // stays hidden. LVS_SHOWSELALWAYS keeps the selected row marked while another control has
        // the focus.
        case ControlKind::CheckListBox:
            return {WC_LISTVIEWW,
                    LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                        WS_TABSTOP,
                    WS_EX_CLIENTEDGE};
        case ControlKind::ReportList:
            return {WC_LISTVIEWW,
                    LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER |
                        WS_TABSTOP,
                    WS_EX_CLIENTEDGE};
        // WS_EX_CONTROLPARENT lets Tab move on into the controls of the pages, which are children
        // of the tab control, and WS_CLIPCHILDREN keeps the tab control from painting over those
        // pages.
        case ControlKind::TabControl:
            return {WC_TABCONTROLW, WS_TABSTOP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                    WS_EX_CONTROLPARENT};
        case ControlKind::Panel:
        case ControlKind::RaisedPanel:
            // Not clipping its children: a group box on it paints only its frame and caption,
            // and the panel's background must show inside it.
            return {kPanelClass, 0, WS_EX_CONTROLPARENT};
    }
    return {L"STATIC", 0, 0};
}

// The size of a text in a font, on a screen DC the caller holds.
SIZE TextSize(HDC dc, const std::string& text, HFONT font) {
    // Without a DC the size stays 0 by 0, and FinalPlace then leaves a label with a designed width
    // and height unchanged.
    SIZE size{0, 0};
    if (!dc) return size;
    HGDIOBJ old = ::SelectObject(dc, font);
    const std::wstring wide = Cp932::ToWide(text);
    // DT_CALCRECT draws nothing and only grows this empty rectangle. As word wrapping is not asked
    // for, lines break only at line breaks in the text: the width is that of the longest line, the
    // height that of all lines together.
    RECT r{0, 0, 0, 0};
    ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, DT_CALCRECT | DT_LEFT);
    ::SelectObject(dc, old);
    size.cx = r.right - r.left;
    size.cy = r.bottom - r.top;
    return size;
}

// A screen DC for the time of one creation or rescaling of a table.
class ScreenDc {
public:
    ScreenDc() : dc_(::GetDC(nullptr)) {}
    ~ScreenDc() {
        if (dc_) ::ReleaseDC(nullptr, dc_);
    }
    // A copy would release the same DC a second time.
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

}  // namespace

// The one column fills what the list shows beside its vertical scroll bar, if any, and no
// more: a column wider than the client area would bring up a horizontal scroll bar, even while
// the list is empty.
void FitCheckListColumn(HWND list) {
    // The client rectangle starts at 0 and leaves out the border and a visible scroll bar, so its
    // right edge is the width to fill.
    RECT client{};
    ::GetClientRect(list, &client);
    ListView_SetColumnWidth(list, 0, client.right > 0 ? client.right : 0);
}

// A list box's horizontal extent: its widest row in its font, so that a list box with a
// horizontal scroll bar lets every row be read to its end.
void FitListBoxExtent(HWND list) {
    HDC dc = ::GetDC(list);
    if (!dc) return;
    // A fresh DC carries the system font, so the list's own font has to be selected before
    // measuring, or the extent would not match the rows as drawn.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(list, WM_GETFONT, 0, 0)));
    // Stays 0 when no row has text; the extent is then set to 0 without the margin. A widest row
    // of 200 pixels gives 206.
    LONG widest = 0;
    const LRESULT count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // The length leaves out the terminator, which LB_GETTEXT writes too: hence one more
        // character in the buffer, cut off again afterwards. Empty rows and the negative error
        // value are skipped.
        const LRESULT length = ::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length <= 0) continue;
        std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
        ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&wide[0]));
        wide.resize(static_cast<std::size_t>(length));
        SIZE size{};
        if (::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size))
            widest = std::max(widest, size.cx);
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(list, dc);
    // The list draws a row a few pixels in from its left edge.
    ::SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest > 0 ? widest + 6 : 0), 0);
}


// --- Panel ----------------------------------------------------------------------------------

Panel::Panel(Window& form, ControlKind kind) : form_(form) {
    if (kind == ControlKind::RaisedPanel) outer_ = PanelBevel::Raised;
}

bool Panel::Create(HWND parent, int id, const RECT& place, const std::string& caption,
                   DWORD style, DWORD exStyle) {
    // Runs for each panel, and a failure ends creation before there is a window. The brush is a
    // system colour index plus one, the form in which a window class takes a colour instead of a
    // brush handle.
    if (!RegisterWindowClass(kPanelClass, nullptr, nullptr,
                             reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)))
        return false;
    return CreateHandle(exStyle, kPanelClass, caption, WS_CHILD | WS_VISIBLE | style, place.left,
                        place.top, place.right - place.left, place.bottom - place.top, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

// May be called before Create: the bevels are then only stored and the first paint uses them. An
// unchanged pair causes no repaint.
void Panel::SetBevels(PanelBevel outer, PanelBevel inner) {
    if (outer == outer_ && inner == inner_) return;
    outer_ = outer;
    inner_ = inner;
    if (Hwnd()) ::InvalidateRect(Hwnd(), nullptr, TRUE);
}

// Only the handle is kept and the panel never deletes it, so the caller must keep the font alive
// as long as the panel may paint with it. Rescale does not touch this font; after a dpi change it
// has to be set anew.
void Panel::SetCaptionFont(HFONT font) {
    if (font == captionFont_) return;
    captionFont_ = font;
    if (Hwnd()) ::InvalidateRect(Hwnd(), nullptr, TRUE);
}

// The form is asked before anything else. When it returns true its result is final, and neither
// the forwarding nor the painting below takes place for that message.
LRESULT Panel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (form_.HandleControlMessage(Hwnd(), message, wParam, lParam, result)) return result;
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
            // Notifications of the panel's controls belong to the form.
            return ::SendMessageW(form_.Hwnd(), message, wParam, lParam);
        // The default window procedure keeps no font, so the panel stores the handle itself, for
        // Paint and for the WM_GETFONT answer below. The low word of lParam says whether to redraw
        // at once.
        case WM_SETFONT:
            font_ = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam)) ::InvalidateRect(Hwnd(), nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font_);
        // The default handling stores the new text first; the repaint that follows reads it back
        // from the window.
        case WM_SETTEXT: {
            const LRESULT r = DefaultMessage(message, wParam, lParam);
            ::InvalidateRect(Hwnd(), nullptr, TRUE);
            return r;
        }
        // Paint picks the caption's colour by the enabled state, so a change of state needs a
        // repaint.
        case WM_ENABLE:
            ::InvalidateRect(Hwnd(), nullptr, TRUE);
            return 0;
        case WM_PAINT:
            Paint();
            return 0;
        default:
            break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

// BeginPaint and EndPaint must both run on each path: BeginPaint validates the update region, and
// without that WM_PAINT would keep coming.
void Panel::Paint() {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(Hwnd(), &ps);
    RECT client{};
    ::GetClientRect(Hwnd(), &client);
    // Outer bevel, then the inner one inside it, each one pixel wide.
    const auto edge = [&](PanelBevel bevel) {
        if (bevel == PanelBevel::None) return;
        ::DrawEdge(dc, &client, bevel == PanelBevel::Raised ? BDR_RAISEDINNER : BDR_SUNKENOUTER,
                   BF_RECT | BF_ADJUST);
    };
    // BF_ADJUST shrinks `client` by each edge drawn, which puts the second bevel inside the first
    // and centres the caption in what is left. With both bevels a client area of 100 by 40 pixels
    // leaves 96 by 36.
    edge(outer_);
    edge(inner_);
    const int length = ::GetWindowTextLengthW(Hwnd());
    if (length > 0) {
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        ::GetWindowTextW(Hwnd(), &text[0], length + 1);
        text.resize(static_cast<std::size_t>(length));
        // The special caption font wins over the WM_SETFONT one; with neither, the DC's default
        // font is used.
        HFONT font = captionFont_ ? captionFont_ : font_;
        HGDIOBJ old = nullptr;
        if (font) old = ::SelectObject(dc, font);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(::IsWindowEnabled(Hwnd()) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        ::DrawTextW(dc, text.c_str(), length, &client,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // The DC gets its old font back before EndPaint, so that the panel's font is not left
        // selected in it.
        if (old) ::SelectObject(dc, old);
    }
    ::EndPaint(Hwnd(), &ps);
}

// --- ControlSet -----------------------------------------------------------------------------

const ControlSet::Entry* ControlSet::EntryOf(int id) const {
    // 0 stands for the form and is never looked up, so several rows that need no handle can share
    // id 0. Among rows with the same nonzero id the first one is found.
    if (id == 0) return nullptr;
    // The result points into `entries_` and holds only until Create adds more entries, so it is
    // used at once and not stored.
    for (const Entry& entry : entries_)
        if (entry.row->id == id) return &entry;
    return nullptr;
}

// Gives nullptr for an unknown id and also for a row whose window could not be created, since such
// a row has no entry.
HWND ControlSet::ById(int id) const {
    const Entry* entry = EntryOf(id);
    return entry ? entry->hwnd : nullptr;
}

// The entry goes on owning the panel; the caller must not delete it.
Panel* ControlSet::PanelById(int id) const {
    const Entry* entry = EntryOf(id);
    return entry ? entry->panel.get() : nullptr;
}

const ControlRow* ControlSet::RowById(int id) const {
    const Entry* entry = EntryOf(id);
    return entry ? entry->row : nullptr;
}

HWND ControlSet::EditOf(int id) const {
    const Entry* entry = EntryOf(id);
    return entry ? entry->edit : nullptr;
}

const ControlRow* ControlSet::Find(HWND control) const {
    // Needed because most kinds have no edit field: a null handle would equal their null `edit`
    // and return the wrong row.
    if (!control) return nullptr;
    for (const Entry& entry : entries_)
        if (entry.hwnd == control || entry.edit == control) return entry.row;
    return nullptr;
}

int ControlSet::DefaultButtonId() const {
    for (const Entry& entry : entries_)
        if (entry.row->kind == ControlKind::DefaultButton) return entry.row->id;
    return 0;
}

HWND ControlSet::WindowParentOf(const ControlRow& row) const {
    // Climbs out of nested group boxes to the first real container. A label in a group box on a
    // panel gets the panel as its window parent; if the chain ends, or names a row with no entry,
    // the form is the parent.
    const Entry* parent = EntryOf(row.parent);
    while (parent && parent->row->kind == ControlKind::GroupBox)
        parent = EntryOf(parent->row->parent);
    return parent ? parent->hwnd : form_.Hwnd();
}

RECT ControlSet::PlaceOf(const ControlRow& row, int dpi) const {
    // Offsets are summed in design units and scaled once at the end. A row at 5 with width 20 in a
    // group box at 10 scales the edges 15 and 35. Scaling edges rather than the width lets two
    // rows that touch in the design get the same edge value, so rounding opens no gap between
    // them.
    int left = row.left, top = row.top;
    // Rows in a group box are placed relative to it but live beside it.
    for (const Entry* parent = EntryOf(row.parent);
         parent && parent->row->kind == ControlKind::GroupBox;
         parent = EntryOf(parent->row->parent)) {
        left += parent->row->left;
        top += parent->row->top;
    }
    RECT place;
    place.left = ScaleForDpi(left, dpi);
    place.top = ScaleForDpi(top, dpi);
    place.right = ScaleForDpi(left + row.width, dpi);
    place.bottom = ScaleForDpi(top + row.height, dpi);
    return place;
}

RECT ControlSet::FinalPlace(const ControlRow& row, int dpi, HFONT font, HDC dc) const {
    RECT place = PlaceOf(row, dpi);
    // Other kinds, and labels without a caption, keep the scaled design place.
    if (row.kind == ControlKind::Label && row.caption) {
        // The size is in real pixels of the font given, so it is compared with the scaled place,
        // whereas the tests on `row.width` and `row.height` use design units.
        const SIZE size = TextSize(dc, row.caption, font);
        if (row.width == 0) place.right = place.left + size.cx;
        if (row.height == 0) place.bottom = place.top + size.cy;
        // A one-line label (designed lower than 20 pixels) is as wide as its text needs in
        // this font, which may be wider than the design's; labels of several lines wrap
        // inside their place.
        if (row.height < 20 && place.right - place.left < size.cx) {
            // At 96 dpi, a label designed 50 by 13 whose text measures 62 by 15 becomes 62 by 15.
            // The left and top edges stay where they were.
            place.right = place.left + size.cx;
            if (place.bottom - place.top < size.cy) place.bottom = place.top + size.cy;
        }
    }
    return place;
}

void ControlSet::Place(const Entry& entry, int dpi, HFONT font, HDC dc) {
    // The font goes in before the move, because MoveCombo asks the combo box for its item height,
    // which follows from the font. WM_SETFONT is sent without a redraw; the invalidation at the
    // end covers font and place together.
    const ControlRow& row = *entry.row;
    const RECT place = FinalPlace(row, dpi, font, dc);
    ::SendMessageW(entry.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (IsComboKind(row.kind)) {
        MoveCombo(entry.hwnd, ToRect(place));
    } else {
        ::SetWindowPos(entry.hwnd, nullptr, place.left, place.top, place.right - place.left,
                       place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    // Has to follow the resize, since the column width is read from the new client area.
    if (row.kind == ControlKind::CheckListBox) FitCheckListColumn(entry.hwnd);
    if (row.kind == ControlKind::ListBox) FitListBoxExtent(entry.hwnd);  // in the new font
    ::InvalidateRect(entry.hwnd, nullptr, TRUE);
}

void ControlSet::Create(const ControlRow* rows, std::size_t count, int dpi, HFONT font) {
    // Entries are appended, so a second table can be added to the same set, and its rows can name
    // parents from the first.
    entries_.reserve(entries_.size() + count);
    const ScreenDc dc;
    for (std::size_t i = 0; i < count; ++i) {
        const ControlRow& row = rows[i];
        Entry entry;
        entry.row = &row;
        const ClassAndStyle kind = StylesOf(row.kind);
        const HWND parent = WindowParentOf(row);
        // Created at the final place: only combo boxes move once they have their font.
        const RECT place = FinalPlace(row, dpi, font, dc.Get());
        const std::string caption = row.caption ? row.caption : "";
        if (IsPanelKind(row.kind)) {
            // The panel lives on the heap, so its address stays the same when the entry moves into
            // `entries_` or the vector grows.
            entry.panel = std::make_unique<Panel>(form_, row.kind);
            entry.panel->Create(parent, row.id, place, caption, kind.style | row.style,
                                kind.exStyle | row.exStyle);
            entry.hwnd = entry.panel->Hwnd();
        } else {
            entry.hwnd = ::CreateWindowExW(
                kind.exStyle | row.exStyle, kind.className, Cp932::ToWide(caption).c_str(),
                WS_CHILD | WS_VISIBLE | kind.style | row.style, place.left, place.top,
                place.right - place.left, place.bottom - place.top, parent,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)),
                ::GetModuleHandleW(nullptr), nullptr);
        }
        // A row without a window gets no entry: lookups by its id give nothing, and rows that name
        // it as parent land on the form, without its offset if it was a group box.
        if (!entry.hwnd) continue;
        if (row.kind == ControlKind::CheckListBox) {
            // Extended list view styles cannot be passed to CreateWindowExW and are set by message
            // once the window exists.
            ListView_SetExtendedListViewStyle(entry.hwnd, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
            LVCOLUMNW column{};
            column.mask = LVCF_WIDTH;
            column.cx = place.right - place.left;
            ::SendMessageW(entry.hwnd, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
            FitCheckListColumn(entry.hwnd);  // the client area, inside the border
        }
        if (row.kind == ControlKind::ReportList)
            ListView_SetExtendedListViewStyle(entry.hwnd, LVS_EX_FULLROWSELECT);
        if (row.kind == ControlKind::ComboBox) {
            COMBOBOXINFO info{};
            // GetComboBoxInfo fails unless the size is filled in; `edit` then stays null.
            info.cbSize = sizeof(info);
            if (::GetComboBoxInfo(entry.hwnd, &info)) entry.edit = info.hwndItem;
            // The edit field's own menu would hide the form's popup menu.
            form_.WatchControl(entry.edit);
            // A maxLength of 0 sends nothing and leaves the control's own limit in force.
            if (row.maxLength > 0) ::SendMessageW(entry.hwnd, CB_LIMITTEXT, row.maxLength, 0);
        }
        if (row.maxLength > 0 && (row.kind == ControlKind::Edit ||
                                  row.kind == ControlKind::ReadOnlyEdit ||
                                  row.kind == ControlKind::KeyCaptureEdit))
            ::SendMessageW(entry.hwnd, EM_SETLIMITTEXT, row.maxLength, 0);
        if (row.kind == ControlKind::ReadOnlyEdit || row.kind == ControlKind::KeyCaptureEdit)
            form_.WatchControl(entry.hwnd);
        ::SendMessageW(entry.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The font just set may have changed the item height, so the room for the drop-down list
        // is worked out again.
        if (IsComboKind(row.kind)) MoveCombo(entry.hwnd, ToRect(place));
        // Only from here on can later rows find this one as their parent. The entry is moved,
        // since its panel pointer cannot be copied.
        entries_.push_back(std::move(entry));
    }
}

void ControlSet::Rescale(int dpi, HFONT font) {
    const ScreenDc dc;
    // Each place is worked out afresh from the table and not from the current window, so repeated
    // dpi changes add up no rounding errors. The controls use the old font until this loop has
    // passed them, so it may be deleted only afterwards.
    for (const Entry& entry : entries_) Place(entry, dpi, font, dc.Get());
}

// --- Control helpers ----------------------------------------------------------------------

std::wstring ToWideAs(TextForm form, const std::string& text) {
    // Characters outside code page 932 survive only in the UTF-8 form.
    return form == TextForm::Utf8 ? Cp932::Utf8ToWide(text) : Cp932::ToWide(text);
}

std::string FromWideAs(TextForm form, const wchar_t* text, std::size_t length) {
    return form == TextForm::Utf8 ? Cp932::WideToUtf8(text, length)
                                  : Cp932::ToCp932(text, length);
}

std::string GetControlText(HWND control, TextForm form) {
    const int length = ::GetWindowTextLengthW(control);
    if (length <= 0) return std::string();
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    // The length asked for above may be larger than the real text, so the count actually copied
    // decides what is converted.
    const int copied = ::GetWindowTextW(control, &text[0], length + 1);
    return FromWideAs(form, text.c_str(), copied > 0 ? static_cast<std::size_t>(copied) : 0);
}

void SetControlText(HWND control, const std::string& text, TextForm form) {
    ::SetWindowTextW(control, ToWideAs(form, text).c_str());
}

std::string GetComboItemText(HWND combo, int index, TextForm form) {
    // A bad index gives a negative length and so an empty string, the same as an item with no
    // text.
    const LRESULT length = ::SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
    if (length <= 0) return std::string();
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        ::SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
    return copied > 0 ? FromWideAs(form, text.c_str(), static_cast<std::size_t>(copied))
                      : std::string();
}

// Drawing is off while the items change, and since the control skips its painting meanwhile, it is
// invalidated at the end. Items are deleted from the last to the first, so the remaining indexes
// stay valid: three items go as 2, 1, 0.
void SetComboItems(HWND combo, const std::vector<std::string>& items, TextForm form) {
    ::SendMessageW(combo, WM_SETREDRAW, FALSE, 0);
    // Item by item: CB_RESETCONTENT would clear the edit field too.
    for (LRESULT n = ::SendMessageW(combo, CB_GETCOUNT, 0, 0); n > 0; --n)
        ::SendMessageW(combo, CB_DELETESTRING, static_cast<WPARAM>(n - 1), 0);
    for (const std::string& item : items)
        ::SendMessageW(combo, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(ToWideAs(form, item).c_str()));
    ::SendMessageW(combo, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(combo, nullptr, TRUE);
}

bool UpdateComboItems(HWND combo, const std::vector<std::string>& items,
                      const std::vector<std::string>& shown, TextForm form) {
    // One new item in front: `shown` {b, a} and `items` {c, b, a}. The comparison below then
    // covers all of `shown`, and c is inserted at 0.
    const bool grew = items.size() == shown.size() + 1;
    // Same length with the oldest dropped: `shown` {c, b, a} and `items` {d, c, b}. The comparison
    // leaves out the last of `shown`; a is deleted at index 2 and d inserted at 0.
    const bool shifted = !shown.empty() && items.size() == shown.size();
    // In place only while the combo box holds `shown` as it was told; else all is put in anew.
    if (!items.empty() && (grew || shifted) &&
        std::equal(items.begin() + 1, items.end(), shown.begin()) &&
        ::SendMessageW(combo, CB_GETCOUNT, 0, 0) == static_cast<LRESULT>(shown.size())) {
        // The deletion comes first: after the insertion the oldest item would sit one index
        // further down.
        if (shifted)
            ::SendMessageW(combo, CB_DELETESTRING, static_cast<WPARAM>(shown.size() - 1), 0);
        ::SendMessageW(combo, CB_INSERTSTRING, 0,
                       reinterpret_cast<LPARAM>(ToWideAs(form, items.front()).c_str()));
        return false;
    }
    SetComboItems(combo, items, form);
    return true;
}

void MoveCombo(HWND combo, const Rect& bounds, int visibleItems) {
    // Index 0 asks for the height of a list item, not of the closed box. With a closed box of 20,
    // items of 16 and 8 visible items the window is given 20 + 128 + 2 = 150 pixels.
    LRESULT itemHeight = ::SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0);
    // An error value is negative; the closed box's height then stands in for the item height.
    if (itemHeight <= 0) itemHeight = bounds.height();
    ::SendMessageW(combo, CB_SETMINVISIBLE, visibleItems, 0);
    // A combo box's window height is that of its closed box plus its drop-down list.
    ::SetWindowPos(combo, nullptr, bounds.left, bounds.top, bounds.width(),
                   bounds.height() + static_cast<int>(itemHeight) * visibleItems + 2,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

// Only the items go; the column made by Create and the check box style stay for the next filling.
void ClearCheckList(HWND list) { ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0); }

int AddCheckListItem(HWND list, const std::string& text, bool checked) {
    std::wstring wide = Cp932::ToWide(text);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    // The current count as index puts the item at the end.
    item.iItem = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = &wide[0];
    if (wide.empty()) item.pszText = const_cast<wchar_t*>(L"");
    const int index =
        static_cast<int>(::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    // The check is part of the item's state, so the item must exist first. A failed insertion
    // gives -1, which as an index in a state change would address all items of the list.
    if (index >= 0) SetCheckListItemChecked(list, index, checked);
    return index;
}

bool IsCheckListItemChecked(HWND list, int index) {
    // The check boxes are state images, 1 for clear and 2 for checked; the macro subtracts one,
    // giving 0 or 1. The index must be that of an existing item.
    return ListView_GetCheckState(list, index) != 0;
}

void SetCheckListItemChecked(HWND list, int index, bool checked) {
    ListView_SetCheckState(list, index, checked ? TRUE : FALSE);
}

int AddTab(HWND tabs, const std::string& caption) {
    std::wstring wide = Cp932::ToWide(caption);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = wide.empty() ? const_cast<wchar_t*>(L"") : &wide[0];
    // Inserting at the count appends the tab. The result is its index, or -1 on failure; no page
    // window is made here.
    const int count = static_cast<int>(::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    return static_cast<int>(
        ::SendMessageW(tabs, TCM_INSERTITEMW, count, reinterpret_cast<LPARAM>(&item)));
}

void SetReportColumns(HWND list, const ReportColumn* columns, std::size_t count, int dpi) {
    // Counted once, before the loop, so the function can fill a new list and also resize an
    // existing one after a dpi change. With 2 columns present and 3 given, columns 0 and 1 are
    // changed and 2 is inserted; columns beyond `count` are left alone.
    const int shown = Header_GetItemCount(ListView_GetHeader(list));
    for (std::size_t i = 0; i < count; ++i) {
        std::wstring caption = Cp932::ToWide(columns[i].caption);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        column.fmt = columns[i].rightAligned ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.cx = ScaleForDpi(columns[i].width96, dpi);
        column.pszText = &caption[0];
        // Ties the column to the text with the same index in each row of SetReportRows.
        column.iSubItem = static_cast<int>(i);
        const UINT message = static_cast<int>(i) < shown ? LVM_SETCOLUMNW : LVM_INSERTCOLUMNW;
        ::SendMessageW(list, message, i, reinterpret_cast<LPARAM>(&column));
    }
}

void SetReportRows(HWND list, const std::vector<std::vector<std::string>>& rows) {
    ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The first text of a row creates the item and the others are set on it, so column 0 has
        // to come first. Two rows of three texts take two insertions and four text changes.
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            std::wstring text = Cp932::ToWide(rows[r][c]);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            // The insertion takes its position from here, whereas LVM_SETITEMTEXTW takes the row
            // from its wParam.
            item.iItem = static_cast<int>(r);
            item.iSubItem = static_cast<int>(c);
            item.pszText = text.empty() ? const_cast<wchar_t*>(L"") : &text[0];
            ::SendMessageW(list, c == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW, r,
                           reinterpret_cast<LPARAM>(&item));
        }
    }
    ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
}

}  // namespace quorlin
