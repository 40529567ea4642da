// The settings window's side of the view interface: rendering a control's state, the input box,
// the font names, the drag feedback and the focus.
#include "gui/SettingsDialog.h"

#include <set>

#include "gui/InputBox.h"
#include "port/win32/Cp932.h"

namespace quorlin {

namespace {

using C = SettingsControl;
using K = ControlKind;

constexpr int P(C c) { return SettingsControlId(c); }

bool IsSheet(C c) {
    for (const SettingsPageInfo& page : kSettingsPages)
        if (page.sheet == c) return true;
    return false;
}

PanelBevel ToPanelBevel(Bevel bevel) {
    switch (bevel) {
        case Bevel::Raised: return PanelBevel::Raised;
        case Bevel::Lowered: return PanelBevel::Lowered;
        default: return PanelBevel::None;
    }
}

// Enumerates the face names of the installed font families.
int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM names) {
    reinterpret_cast<std::set<std::wstring>*>(names)->insert(font->lfFaceName);
    return 1;
}

}  // namespace

// Panels with an inner bevel: the star's area and the cover of group 0's list.
PanelBevel SettingsDialog::InnerBevelOf(C c) {
    return c == C::pnlDragDropArea || c == C::pnlDicGrpAll ? PanelBevel::Lowered
                                                            : PanelBevel::None;
}

// --- SettingsView ---------------------------------------------------------------------------

Wnd SettingsDialog::Handle() const { return reinterpret_cast<Wnd>(Hwnd()); }

void SettingsDialog::Refresh(C c) {
    if (!logic_ || !Hwnd()) return;
    HWND hwnd = Control(c);
    if (!hwnd) return;
    const SettingsControlState& state = logic_->C(c);
    const bool wasRefreshing = refreshing_;
    refreshing_ = true;
    std::vector<std::string>& shown = shownItems_[static_cast<std::size_t>(c)];
    const ControlKind kind = KindOf(c);
    switch (kind) {
        case K::CheckBox:
            RenderChecked(hwnd, state.checked);
            break;
        case K::Edit:
        case K::ReadOnlyEdit:
        case K::KeyCaptureEdit:
            if (LogicOwnsText(c)) RenderText(hwnd, state.text);
            break;
        case K::ComboBox:
            if (!state.items.empty() && state.items != shown) {
                SetComboItems(hwnd, state.items);
                shown = state.items;
            }
            if (LogicOwnsText(c)) RenderText(hwnd, state.text);
            break;
        case K::DropDownList:
        case K::ListBox:
            RenderItems(hwnd, kind, state.items, state.itemIndex, shown);
            break;
        case K::CheckListBox: {
            RenderCheckList(hwnd, state.items, state.itemChecked, state.itemIndex, shown);
            const COLORREF back = ::GetSysColor(state.buttonFace ? COLOR_BTNFACE : COLOR_WINDOW);
            if (ListView_GetBkColor(hwnd) != back) {
                ListView_SetBkColor(hwnd, back);
                ListView_SetTextBkColor(hwnd, back);
                ::InvalidateRect(hwnd, nullptr, TRUE);
            }
            break;
        }
        case K::Panel:
        case K::RaisedPanel:
            if (Panel* panel = controls_.PanelById(P(c))) {
                if (LogicOwnsText(c)) RenderText(hwnd, state.text);
                if (!IsSheet(c)) panel->SetBevels(ToPanelBevel(state.bevelOuter), InnerBevelOf(c));
            }
            break;
        case K::TabControl:
            if (state.itemIndex >= 0 && state.itemIndex < kSettingsPageCount) ShowPage(state.itemIndex);
            break;
        default:
            break;
    }
    if (!IsSheet(c)) RenderEnabledVisible(hwnd, state.enabled, state.visible);
    refreshing_ = wasRefreshing;
}

bool SettingsDialog::InputQuery(const std::string& caption, const std::string& prompt,
                                std::string& text) {
    return ShowInputBox(Hwnd(), caption, prompt, text);
}

std::vector<std::string> SettingsDialog::ScreenFontNames() {
    std::set<std::wstring> faces;
    HDC dc = ::GetDC(nullptr);
    if (dc) {
        LOGFONTW font{};
        font.lfCharSet = DEFAULT_CHARSET;
        ::EnumFontFamiliesExW(dc, &font, &CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
        ::ReleaseDC(nullptr, dc);
    }
    std::vector<std::string> names;
    names.reserve(faces.size());
    for (const std::wstring& face : faces) names.push_back(Cp932::ToCp932(face));
    return names;
}

void SettingsDialog::SetDragState(bool dragging) {
    HWND star = Control(C::pnlDragDropArea);
    dragging_ = dragging;
    if (dragging) {
        ::SetCapture(star);
        if (dragCursor_) ::SetCursor(dragCursor_);
    } else {
        EndDrag();
    }
}

void SettingsDialog::CapturePanel(C panel, bool capture) {
    HWND hwnd = Control(panel);
    if (!hwnd) return;
    if (capture) {
        ::SetCapture(hwnd);
    } else if (::GetCapture() == hwnd) {
        releasingCapture_ = true;
        ::ReleaseCapture();
        releasingCapture_ = false;
    }
}

void SettingsDialog::EndDrag() {
    dragging_ = false;
    HWND star = Control(C::pnlDragDropArea);
    if (star && ::GetCapture() == star) {
        releasingCapture_ = true;
        ::ReleaseCapture();
        releasingCapture_ = false;
    }
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    outline_.Hide();
}

void SettingsDialog::ShowDragOutline(const Rect& r) {
    if (r.width() <= 0 || r.height() <= 0) {
        outline_.Hide();
        return;
    }
    RECT rect{r.left, r.top, r.right, r.bottom};
    outline_.Show(rect, dpi_);
}

Point SettingsDialog::ClientToScreen(C c, Point clientPoint) {
    POINT p{clientPoint.x, clientPoint.y};
    if (HWND hwnd = Control(c)) ::ClientToScreen(hwnd, &p);
    Point out;
    out.x = p.x;
    out.y = p.y;
    return out;
}

void SettingsDialog::FocusControl(C c, bool caretAtEnd) {
    HWND hwnd = Control(c);
    if (!hwnd) return;
    ::SetFocus(hwnd);
    if (!caretAtEnd) return;
    const int length = ::GetWindowTextLengthW(hwnd);
    if (KindOf(c) == K::ComboBox)
        ::SendMessageW(hwnd, CB_SETEDITSEL, 0, MAKELPARAM(length, length));
    else
        ::SendMessageW(hwnd, EM_SETSEL, static_cast<WPARAM>(length), length);
}

}  // namespace quorlin
