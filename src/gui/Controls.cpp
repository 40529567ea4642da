#include "gui/Controls.h"

#include <algorithm>

#include "port/win32/Cp932.h"

namespace quorlin {

namespace {

constexpr wchar_t kPanelClass[] = L"QuorlinPanel";

bool IsPanelKind(ControlKind kind) {
    return kind == ControlKind::Panel || kind == ControlKind::RaisedPanel ||
           kind == ControlKind::LoweredPanel;
}

bool IsComboKind(ControlKind kind) {
    return kind == ControlKind::ComboBox || kind == ControlKind::DropDownList;
}

struct ClassAndStyle {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

ClassAndStyle StylesOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::Button: return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
        case ControlKind::DefaultButton: return {L"BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 0};
        case ControlKind::CheckBox: return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0};
        case ControlKind::RadioButton: return {L"BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, 0};
        case ControlKind::GroupBox: return {L"BUTTON", BS_GROUPBOX, 0};
        case ControlKind::Label: return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
        case ControlKind::Edit:
            return {L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
        case ControlKind::ReadOnlyEdit:
        case ControlKind::KeyCaptureEdit:
            return {L"EDIT", ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP, WS_EX_CLIENTEDGE};
        case ControlKind::ComboBox:
            return {L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0};
        case ControlKind::DropDownList:
            return {L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0};
        case ControlKind::ListBox:
            return {L"LISTBOX", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
                    WS_EX_CLIENTEDGE};
        case ControlKind::CheckListBox:
            return {WC_LISTVIEWW,
                    LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                        WS_TABSTOP,
                    WS_EX_CLIENTEDGE};
        case ControlKind::TabControl:
            return {WC_TABCONTROLW, WS_TABSTOP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                    WS_EX_CONTROLPARENT};
        case ControlKind::Panel:
        case ControlKind::RaisedPanel:
        case ControlKind::LoweredPanel:
            // Not clipping its children: a group box on it paints only its frame and caption,
            // and the panel's background must show inside it.
            return {kPanelClass, 0, WS_EX_CONTROLPARENT};
    }
    return {L"STATIC", 0, 0};
}

// The size of a text in a font, on a screen DC the caller holds.
SIZE TextSize(HDC dc, const std::string& text, HFONT font) {
    SIZE size{0, 0};
    if (!dc) return size;
    HGDIOBJ old = ::SelectObject(dc, font);
    const std::wstring wide = Cp932::ToWide(text);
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
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

// The one column fills what the list shows beside its vertical scroll bar, if any, and no
// more: a column wider than the client area would bring up a horizontal scroll bar, even while
// the list is empty.
void FitCheckListColumn(HWND list) {
    RECT client{};
    ::GetClientRect(list, &client);
    ListView_SetColumnWidth(list, 0, client.right > 0 ? client.right : 0);
}

// A list box's horizontal extent: its widest row in its font, so that a list box with a
// horizontal scroll bar lets every row be read to its end.
void FitListBoxExtent(HWND list) {
    HDC dc = ::GetDC(list);
    if (!dc) return;
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(list, WM_GETFONT, 0, 0)));
    LONG widest = 0;
    const LRESULT count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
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

}  // namespace

// --- Panel ----------------------------------------------------------------------------------

Panel::Panel(Window& form, ControlKind kind) : form_(form) {
    if (kind == ControlKind::RaisedPanel) outer_ = PanelBevel::Raised;
    if (kind == ControlKind::LoweredPanel) outer_ = PanelBevel::Lowered;
}

bool Panel::Create(HWND parent, int id, const RECT& place, const std::string& caption,
                   DWORD style, DWORD exStyle) {
    if (!RegisterWindowClass(kPanelClass, nullptr, nullptr,
                             reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)))
        return false;
    return CreateHandle(exStyle, kPanelClass, caption, WS_CHILD | WS_VISIBLE | style, place.left,
                        place.top, place.right - place.left, place.bottom - place.top, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

void Panel::SetBevels(PanelBevel outer, PanelBevel inner) {
    if (outer == outer_ && inner == inner_) return;
    outer_ = outer;
    inner_ = inner;
    if (Hwnd()) ::InvalidateRect(Hwnd(), nullptr, TRUE);
}

void Panel::SetCaptionFont(HFONT font) {
    if (font == captionFont_) return;
    captionFont_ = font;
    if (Hwnd()) ::InvalidateRect(Hwnd(), nullptr, TRUE);
}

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
        case WM_SETFONT:
            font_ = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam)) ::InvalidateRect(Hwnd(), nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font_);
        case WM_SETTEXT: {
            const LRESULT r = DefaultMessage(message, wParam, lParam);
            ::InvalidateRect(Hwnd(), nullptr, TRUE);
            return r;
        }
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
    edge(outer_);
    edge(inner_);
    const int length = ::GetWindowTextLengthW(Hwnd());
    if (length > 0) {
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        ::GetWindowTextW(Hwnd(), &text[0], length + 1);
        text.resize(static_cast<std::size_t>(length));
        HFONT font = captionFont_ ? captionFont_ : font_;
        HGDIOBJ old = nullptr;
        if (font) old = ::SelectObject(dc, font);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(::IsWindowEnabled(Hwnd()) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        ::DrawTextW(dc, text.c_str(), length, &client,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (old) ::SelectObject(dc, old);
    }
    ::EndPaint(Hwnd(), &ps);
}

// --- ControlSet -----------------------------------------------------------------------------

const ControlSet::Entry* ControlSet::EntryOf(int id) const {
    if (id == 0) return nullptr;
    for (const Entry& entry : entries_)
        if (entry.row->id == id) return &entry;
    return nullptr;
}

HWND ControlSet::ById(int id) const {
    const Entry* entry = EntryOf(id);
    return entry ? entry->hwnd : nullptr;
}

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
    const Entry* parent = EntryOf(row.parent);
    while (parent && parent->row->kind == ControlKind::GroupBox)
        parent = EntryOf(parent->row->parent);
    return parent ? parent->hwnd : form_.Hwnd();
}

RECT ControlSet::PlaceOf(const ControlRow& row, int dpi) const {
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
    if (row.kind == ControlKind::Label && row.caption) {
        const SIZE size = TextSize(dc, row.caption, font);
        if (row.width == 0) place.right = place.left + size.cx;
        if (row.height == 0) place.bottom = place.top + size.cy;
        // A one-line label (designed lower than 20 pixels) is as wide as its text needs in
        // this font, which may be wider than the design's; labels of several lines wrap
        // inside their place.
        if (row.height < 20 && place.right - place.left < size.cx) {
            place.right = place.left + size.cx;
            if (place.bottom - place.top < size.cy) place.bottom = place.top + size.cy;
        }
    }
    return place;
}

void ControlSet::Place(const Entry& entry, int dpi, HFONT font, HDC dc) {
    const ControlRow& row = *entry.row;
    const RECT place = FinalPlace(row, dpi, font, dc);
    ::SendMessageW(entry.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (IsComboKind(row.kind)) {
        MoveCombo(entry.hwnd, ToRect(place));
    } else {
        ::SetWindowPos(entry.hwnd, nullptr, place.left, place.top, place.right - place.left,
                       place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    if (row.kind == ControlKind::CheckListBox) FitCheckListColumn(entry.hwnd);
    if (row.kind == ControlKind::ListBox) FitListBoxExtent(entry.hwnd);  // in the new font
    ::InvalidateRect(entry.hwnd, nullptr, TRUE);
}

void ControlSet::Create(const ControlRow* rows, std::size_t count, int dpi, HFONT font) {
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
        if (!entry.hwnd) continue;
        if (row.kind == ControlKind::CheckListBox) {
            ListView_SetExtendedListViewStyle(entry.hwnd, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
            LVCOLUMNW column{};
            column.mask = LVCF_WIDTH;
            column.cx = place.right - place.left;
            ::SendMessageW(entry.hwnd, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
            FitCheckListColumn(entry.hwnd);  // the client area, inside the border
        }
        if (row.kind == ControlKind::ComboBox) {
            COMBOBOXINFO info{};
            info.cbSize = sizeof(info);
            if (::GetComboBoxInfo(entry.hwnd, &info)) entry.edit = info.hwndItem;
            // The edit field's own menu would hide the form's popup menu.
            form_.WatchControl(entry.edit);
            if (row.maxLength > 0) ::SendMessageW(entry.hwnd, CB_LIMITTEXT, row.maxLength, 0);
        }
        if (row.maxLength > 0 && (row.kind == ControlKind::Edit ||
                                  row.kind == ControlKind::ReadOnlyEdit ||
                                  row.kind == ControlKind::KeyCaptureEdit))
            ::SendMessageW(entry.hwnd, EM_SETLIMITTEXT, row.maxLength, 0);
        if (row.kind == ControlKind::ReadOnlyEdit || row.kind == ControlKind::KeyCaptureEdit)
            form_.WatchControl(entry.hwnd);
        ::SendMessageW(entry.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (IsComboKind(row.kind)) MoveCombo(entry.hwnd, ToRect(place));
        entries_.push_back(std::move(entry));
    }
}

void ControlSet::Rescale(int dpi, HFONT font) {
    const ScreenDc dc;
    for (const Entry& entry : entries_) Place(entry, dpi, font, dc.Get());
}

// --- Control helpers ----------------------------------------------------------------------

std::wstring ToWideAs(TextForm form, const std::string& text) {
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
    const int copied = ::GetWindowTextW(control, &text[0], length + 1);
    return FromWideAs(form, text.c_str(), copied > 0 ? static_cast<std::size_t>(copied) : 0);
}

void SetControlText(HWND control, const std::string& text, TextForm form) {
    ::SetWindowTextW(control, ToWideAs(form, text).c_str());
}

std::string GetComboItemText(HWND combo, int index, TextForm form) {
    const LRESULT length = ::SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
    if (length <= 0) return std::string();
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied =
        ::SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
    return copied > 0 ? FromWideAs(form, text.c_str(), static_cast<std::size_t>(copied))
                      : std::string();
}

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

void MoveCombo(HWND combo, const Rect& bounds, int visibleItems) {
    LRESULT itemHeight = ::SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0);
    if (itemHeight <= 0) itemHeight = bounds.height();
    ::SendMessageW(combo, CB_SETMINVISIBLE, visibleItems, 0);
    // A combo box's window height is that of its closed box plus its drop-down list.
    ::SetWindowPos(combo, nullptr, bounds.left, bounds.top, bounds.width(),
                   bounds.height() + static_cast<int>(itemHeight) * visibleItems + 2,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

void ClearCheckList(HWND list) { ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0); }

int AddCheckListItem(HWND list, const std::string& text, bool checked) {
    std::wstring wide = Cp932::ToWide(text);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = &wide[0];
    if (wide.empty()) item.pszText = const_cast<wchar_t*>(L"");
    const int index =
        static_cast<int>(::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (index >= 0) SetCheckListItemChecked(list, index, checked);
    return index;
}

bool IsCheckListItemChecked(HWND list, int index) {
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
    const int count = static_cast<int>(::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    return static_cast<int>(
        ::SendMessageW(tabs, TCM_INSERTITEMW, count, reinterpret_cast<LPARAM>(&item)));
}

// --- Rendering a control model ------------------------------------------------------------

namespace {

bool IsUnset(const Rect& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

}  // namespace

RECT ChildRect(HWND child, HWND parent) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void NoteComboPlace(HWND combo, const Rect& requested, ComboPlace& place) {
    place.known = true;
    place.requested = requested;
    place.itemHeight = ::SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0);
    place.result = ChildRect(combo, ::GetParent(combo));
}

void RenderEnabledVisible(HWND control, bool enabled, bool visible) {
    if (!control) return;
    if ((::IsWindowEnabled(control) != FALSE) != enabled)
        ::EnableWindow(control, enabled ? TRUE : FALSE);
    const bool shown = (::GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
    if (shown != visible) ::ShowWindow(control, visible ? SW_SHOWNA : SW_HIDE);
}

void RenderControl(HWND control, const ControlModel& model, HFONT font, ComboPlace* comboPlace) {
    if (!control) return;
    if (reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)) != font)
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (!IsUnset(model.bounds)) {
        // A closed combo box's window is as high as its box, so both kinds compare alike.
        const RECT current = ChildRect(control, ::GetParent(control));
        const bool moved = current.left != model.bounds.left || current.top != model.bounds.top ||
                           current.right - current.left != model.bounds.width() ||
                           current.bottom - current.top != model.bounds.height();
        if (moved && comboPlace) {
            // A box whose font is taller or shorter than the place it was given never matches
            // that place: the same move again, with nothing changed since, is left out.
            const bool repeated =
                comboPlace->known && comboPlace->requested == model.bounds &&
                ::EqualRect(&comboPlace->result, &current) &&
                comboPlace->itemHeight == ::SendMessageW(control, CB_GETITEMHEIGHT, 0, 0);
            if (!repeated) {
                MoveCombo(control, model.bounds);
                NoteComboPlace(control, model.bounds, *comboPlace);
            }
        } else if (moved)
            ::SetWindowPos(control, nullptr, model.bounds.left, model.bounds.top,
                           model.bounds.width(), model.bounds.height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    RenderEnabledVisible(control, model.enabled, model.visible);
}

void RenderCombo(HWND combo, const ComboModel& model, HFONT font, ComboPlace* comboPlace,
                 std::vector<std::string>& shownItems, bool editable, TextForm form) {
    if (!combo) return;
    RenderControl(combo, model, font, comboPlace);
    const DWORD selection = static_cast<DWORD>(::SendMessageW(combo, CB_GETEDITSEL, 0, 0));
    const bool itemsChanged = model.items != shownItems;
    if (itemsChanged) {
        SetComboItems(combo, model.items, form);
        shownItems = model.items;
    }
    if (editable) {
        // The selection in the edit field stays when the text does.
        if (!RenderText(combo, model.text, form) && itemsChanged)
            ::SendMessageW(combo, CB_SETEDITSEL, 0,
                           MAKELPARAM(LOWORD(selection), HIWORD(selection)));
    } else {
        const int count = static_cast<int>(model.items.size());
        const int index = model.itemIndex >= 0 && model.itemIndex < count ? model.itemIndex : -1;
        if (itemsChanged || ::SendMessageW(combo, CB_GETCURSEL, 0, 0) != index)
            ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

void RenderChecked(HWND box, bool checked) {
    if (box && IsChecked(box) != checked)
        ::SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool IsChecked(HWND box) { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

bool RenderText(HWND control, const std::string& text, TextForm form) {
    if (!control || GetControlText(control, form) == text) return false;
    SetControlText(control, text, form);
    return true;
}

void RenderItems(HWND control, ControlKind kind, const std::vector<std::string>& items, int index,
                 std::vector<std::string>& shownItems) {
    if (!control) return;
    const bool list = kind == ControlKind::ListBox;
    const bool itemsChanged = items != shownItems;
    if (itemsChanged) {
        if (list) {
            ::SendMessageW(control, WM_SETREDRAW, FALSE, 0);
            ::SendMessageW(control, LB_RESETCONTENT, 0, 0);
            for (const std::string& item : items)
                ::SendMessageW(control, LB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(Cp932::ToWide(item).c_str()));
            FitListBoxExtent(control);
            ::SendMessageW(control, WM_SETREDRAW, TRUE, 0);
            ::InvalidateRect(control, nullptr, TRUE);
        } else {
            SetComboItems(control, items);
        }
        shownItems = items;
    }
    const int count = static_cast<int>(items.size());
    const int wanted = index >= 0 && index < count ? index : -1;
    const UINT getSel = list ? LB_GETCURSEL : CB_GETCURSEL;
    const UINT setSel = list ? LB_SETCURSEL : CB_SETCURSEL;
    if (itemsChanged || ::SendMessageW(control, getSel, 0, 0) != wanted)
        ::SendMessageW(control, setSel, static_cast<WPARAM>(wanted), 0);
}

void RenderCheckList(HWND list, const std::vector<std::string>& items,
                     const std::vector<bool>& checked, int index,
                     std::vector<std::string>& shownItems) {
    if (!list) return;
    if (items != shownItems) {
        ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        ClearCheckList(list);
        for (std::size_t i = 0; i < items.size(); ++i)
            AddCheckListItem(list, items[i], i < checked.size() && checked[i]);
        ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        // The vertical scroll bar may have come or gone (shown once drawing is on again).
        FitCheckListColumn(list);
        ::InvalidateRect(list, nullptr, TRUE);
        shownItems = items;
    } else {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const bool want = i < checked.size() && checked[i];
            if (IsCheckListItemChecked(list, static_cast<int>(i)) != want)
                SetCheckListItemChecked(list, static_cast<int>(i), want);
        }
    }
    const int current = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    const int count = static_cast<int>(items.size());
    const int wanted = index >= 0 && index < count ? index : -1;
    if (current != wanted) {
        if (current >= 0) ListView_SetItemState(list, current, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (wanted >= 0)
            ListView_SetItemState(list, wanted, LVIS_SELECTED | LVIS_FOCUSED,
                                  LVIS_SELECTED | LVIS_FOCUSED);
    }
}

// --- Generic pieces ----------------------------------------------------------------------

namespace {

bool KeyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

bool FilterKeyCapture(UINT message, WPARAM wParam, LPARAM lParam, CapturedKey& key,
                      LRESULT& result) {
    key = CapturedKey{};
    const auto fill = [&](CapturedKey::Kind kind) {
        key.kind = kind;
        key.key = static_cast<WORD>(wParam);
        key.shift = KeyHeld(VK_SHIFT);
        key.ctrl = KeyHeld(VK_CONTROL);
        key.alt = KeyHeld(VK_MENU) || (message == WM_SYSKEYDOWN && (lParam & (1 << 29)));
    };
    switch (message) {
        case WM_GETDLGCODE: {
            const MSG* m = reinterpret_cast<const MSG*>(lParam);
            if (!m) return false;
            if (m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN) {
                const WPARAM vk = m->wParam;
                if (vk == VK_TAB) return false;
                const bool plain = !KeyHeld(VK_SHIFT) && !KeyHeld(VK_CONTROL) && !KeyHeld(VK_MENU);
                if ((vk == VK_RETURN || vk == VK_ESCAPE) && plain) return false;
                result = DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_WANTARROWS | DLGC_WANTCHARS;
                return true;
            }
            if (m->message == WM_CHAR || m->message == WM_SYSCHAR) {
                if (m->message == WM_CHAR && (m->wParam == L'\t' || m->wParam == L'\r' ||
                                              m->wParam == 0x1B))
                    return false;
                result = DLGC_WANTMESSAGE | DLGC_WANTCHARS;
                return true;
            }
            return false;
        }
        case WM_KEYDOWN:
            if (wParam != VK_TAB) fill(CapturedKey::Kind::Down);
            return false;  // the read-only edit moves its caret; nothing is typed
        case WM_KEYUP:
            fill(CapturedKey::Kind::Up);
            return false;
        case WM_SYSKEYDOWN:
            // Not to the default processing: it would close the window on Alt+F4.
            fill(CapturedKey::Kind::Down);
            result = 0;
            return true;
        case WM_SYSKEYUP:
            // Nor here: the release of Alt or F10 would enter the menu.
            fill(CapturedKey::Kind::Up);
            result = 0;
            return true;
        case WM_SYSCHAR:
        case WM_SYSDEADCHAR:
        case WM_CHAR:
        case WM_DEADCHAR:
            // Alt+letter would look for a menu and beep; a typed character cannot enter.
            if (message == WM_CHAR && wParam == L'\t') return false;
            result = 0;
            return true;
        default:
            return false;
    }
}

PanelMouse PanelMouseEvent(UINT message, WPARAM, LPARAM lParam) {
    PanelMouse event;
    event.at.x = GET_X_LPARAM(lParam);
    event.at.y = GET_Y_LPARAM(lParam);
    switch (message) {
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: event.kind = PanelMouse::Kind::Down; event.button = 0; break;
        case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: event.kind = PanelMouse::Kind::Down; event.button = 1; break;
        case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: event.kind = PanelMouse::Kind::Down; event.button = 2; break;
        case WM_LBUTTONUP: event.kind = PanelMouse::Kind::Up; event.button = 0; break;
        case WM_RBUTTONUP: event.kind = PanelMouse::Kind::Up; event.button = 1; break;
        case WM_MBUTTONUP: event.kind = PanelMouse::Kind::Up; event.button = 2; break;
        case WM_MOUSEMOVE: event.kind = PanelMouse::Kind::Move; break;
        case WM_CAPTURECHANGED: event.kind = PanelMouse::Kind::CaptureLost; event.at = POINT{}; break;
        default: break;
    }
    return event;
}

}  // namespace quorlin
