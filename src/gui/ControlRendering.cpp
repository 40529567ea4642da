// The rendering of control models into their controls, and the generic pieces the forms share
// (key capture, panel mouse). The control table and the panel are in Controls.cpp.
#include "gui/Controls.h"

#include "port/win32/Cp932.h"

namespace quorlin {

// --- Rendering a control model ------------------------------------------------------------

namespace {

// A model whose rectangle is all zeros gives no place; RenderControl then leaves the control where
// it is.
bool IsUnset(const Rect& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

}  // namespace

// The window rectangle is in screen coordinates; its two corners are mapped as two points into the
// parent's client area, the coordinates the model's bounds are compared in.
RECT ChildRect(HWND child, HWND parent) {
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// To be called after the move, because the result is read from the window. RenderControl compares
// all three values to tell whether the same move would only have the same outcome.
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
    // The style bit is the control's own state. IsWindowVisible would also say no while a parent
    // is hidden, and the control would be shown again at each rendering.
    const bool shown = (::GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
    if (shown != visible) ::ShowWindow(control, visible ? SW_SHOWNA : SW_HIDE);
}

// Brings the control in line with the model and touches only what differs, so that repeated
// rendering neither flickers nor disturbs the user. The font comes first because a combo box takes
// its height from it; enabling and showing come last, so a control appears already in its place.
// With comboPlace the move goes through MoveCombo and is remembered.
void RenderControl(HWND control, const ControlModel& model, HFONT font, ComboPlace* comboPlace) {
    if (!control) return;
    if (reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)) != font)
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (!IsUnset(model.bounds)) {
        // A closed combo box's window is as high as its box, so both kinds compare alike.
        const RECT current = ChildRect(control, ::GetParent(control));
        // A combo box asked to be 20 high whose font makes it 24 is found moved at each rendering.
        // The record then holds the request of 20 and the result of 24, and the move is skipped
        // until the request, the actual rectangle or the item height changes.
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

// shownItems is the caller's record of the items last put into this very box. Items are compared
// with it and not read back from the control, so it must not be shared between boxes.
void RenderCombo(HWND combo, const ComboModel& model, HFONT font, ComboPlace* comboPlace,
                 std::vector<std::string>& shownItems, bool editable, TextForm form) {
    if (!combo) return;
    RenderControl(combo, model, font, comboPlace);
    // Read before the items are touched, since updating them can disturb the edit field. It is put
    // back only if the text stayed the same; positions in an old text mean nothing in a new one.
    const DWORD selection = static_cast<DWORD>(::SendMessageW(combo, CB_GETEDITSEL, 0, 0));
    const bool itemsChanged = model.items != shownItems;
    bool replaced = false;
    if (itemsChanged) {
        replaced = UpdateComboItems(combo, model.items, shownItems, form);
        shownItems = model.items;
    }
    if (editable) {
        // The selection in the edit field stays when the text does.
        if (!RenderText(combo, model.text, form) && replaced)
            ::SendMessageW(combo, CB_SETEDITSEL, 0,
                           MAKELPARAM(LOWORD(selection), HIWORD(selection)));
    } else {
        const int count = static_cast<int>(model.items.size());
        // An index outside the items becomes -1, which clears the selection: with three items, 3
        // is already outside.
        const int index = model.itemIndex >= 0 && model.itemIndex < count ? model.itemIndex : -1;
        if (itemsChanged || ::SendMessageW(combo, CB_GETCURSEL, 0, 0) != index)
            ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

void RenderChecked(HWND box, bool checked) {
    if (box && IsChecked(box) != checked)
        ::SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// A box in the indeterminate state counts as not checked.
bool IsChecked(HWND box) { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Returns true only when the text was written. Writing an equal text again would lose the caret
// and selection in an edit, and RenderCombo relies on the result to know whether its saved
// selection still applies.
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
        // Drawing is off while the list is emptied and filled, so the steps in between are not
        // seen; the whole list is then redrawn once.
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
    // New items may have dropped the selection, so it is set again even if the index in the model
    // did not change.
    if (itemsChanged || ::SendMessageW(control, getSel, 0, 0) != wanted)
        ::SendMessageW(control, setSel, static_cast<WPARAM>(wanted), 0);
}

void RenderCheckList(HWND list, const std::vector<std::string>& items,
                     const std::vector<bool>& checked, int index,
                     std::vector<std::string>& shownItems) {
    if (!list) return;
    // Changed texts rebuild the list; if only check marks differ, just those items are touched,
    // which keeps the scroll position. An item beyond the end of checked counts as unchecked.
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
    // Read after a possible rebuild, which throws the old selection away.
    const int current = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    const int count = static_cast<int>(items.size());
    const int wanted = index >= 0 && index < count ? index : -1;
    if (current != wanted) {
        // The old item is deselected explicitly, which is also all that happens when the model
        // selects nothing.
        if (current >= 0) ListView_SetItemState(list, current, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (wanted >= 0)
            ListView_SetItemState(list, wanted, LVIS_SELECTED | LVIS_FOCUSED,
                                  LVIS_SELECTED | LVIS_FOCUSED);
    }
}

// --- Generic pieces ----------------------------------------------------------------------

namespace {

// The high bit says that the key is down; the low bit is the toggle state and is ignored.
bool KeyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

// Returning true means the message is finished with result as its answer; false leaves it to the
// default processing. The two outputs are independent: WM_KEYDOWN and WM_KEYUP fill key and still
// return false, so a caller has to look at key in both cases.
bool FilterKeyCapture(UINT message, WPARAM wParam, LPARAM lParam, CapturedKey& key,
                      LRESULT& result) {
    key = CapturedKey{};
    const auto fill = [&](CapturedKey::Kind kind) {
        key.kind = kind;
        key.key = static_cast<WORD>(wParam);
        key.shift = KeyHeld(VK_SHIFT);
        key.ctrl = KeyHeld(VK_CONTROL);
        // Bit 29 is set while Alt is held. The message alone does not prove that, since F10 also
        // arrives as WM_SYSKEYDOWN without Alt.
        key.alt = KeyHeld(VK_MENU) || (message == WM_SYSKEYDOWN && (lParam & (1 << 29)));
    };
    switch (message) {
        case WM_GETDLGCODE: {
            const MSG* m = reinterpret_cast<const MSG*>(lParam);
            // Without a message the dialog is asking in general and gets the control's usual
            // answer.
            if (!m) return false;
            if (m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN) {
                const WPARAM vk = m->wParam;
                // Tab and plain Enter or Esc stay with the dialog, for moving the focus and for
                // its buttons. Enter or Esc with a modifier is claimed here as a combination to
                // capture.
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
            // A pressed Tab leaves key as it was reset above, so no capture is reported.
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

// A double-click message counts as another press, because Windows sends it in place of the second
// button-down; without it every other quick click would be missed. The coordinates are signed:
// with the mouse captured, a point left of or above the panel is negative.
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
        // Here lParam is the window that gains the capture and not a position, so the point read
        // from it above is cleared.
        case WM_CAPTURECHANGED: event.kind = PanelMouse::Kind::CaptureLost; event.at = POINT{}; break;
        default: break;
    }
    return event;
}

}  // namespace quorlin
