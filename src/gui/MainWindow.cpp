#include "gui/MainWindow.h"

#include "gui/SettingsDialog.h"

#include <exception>
#include <initializer_list>

#include "main/QuorlinProgram.h"
#include "port/win32/Cp932.h"

namespace quorlin {

namespace {

// The main window's controls; the values are their window ids.
enum class MainControl {
    cmbWord = 1001,
    btnSend = 1002,
    cmbGroupName = 1003,
    measure = 1099,  // hidden combo box of MeasureComboHeight
};

// Re-reads the word box's text once a drop-down list has closed and the box has settled.
constexpr UINT kSyncWordMessage = WM_APP + 1;

constexpr DWORD kMainStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr DWORD kMainExStyle = 0;

// The form at 96 dpi: client 225 x 86 at 125, 118.
constexpr int kDesignLeft = 125, kDesignTop = 118, kDesignWidth = 225, kDesignHeight = 86;

// Controls in tab order.
const ControlRow kMainControls[] = {
    {RowId(MainControl::cmbWord), ControlKind::ComboBox, kWordBoxDesign.left, kWordBoxDesign.top,
     kWordBoxDesign.width(), kWordBoxDesign.height()},
    {RowId(MainControl::btnSend), ControlKind::DefaultButton, kSendButtonDesign.left,
     kSendButtonDesign.top, kSendButtonDesign.width(), kSendButtonDesign.height(), "送信"},
    {RowId(MainControl::cmbGroupName), ControlKind::DropDownList, kGroupComboDesign.left,
     kGroupComboDesign.top, kGroupComboDesign.width(), kGroupComboDesign.height()},
};

const std::wstring& MainClassName() {
    static const std::wstring name = Cp932::ToWide(kMainWindowClass);
    return name;
}

}  // namespace

MainWindow::MainWindow(OsPort& port) : port_(port), controls_(*this) {}

MainWindow::~MainWindow() {
    if (Hwnd()) ::DestroyWindow(Hwnd());
}

bool MainWindow::Create(int showCommand) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    HICON icon = static_cast<HICON>(::LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                 ::GetSystemMetrics(SM_CXICON),
                                                 ::GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    HICON smallIcon = static_cast<HICON>(::LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                      ::GetSystemMetrics(SM_CXSMICON),
                                                      ::GetSystemMetrics(SM_CYSMICON),
                                                      LR_DEFAULTCOLOR));
    if (!RegisterWindowClass(MainClassName().c_str(), icon, smallIcon,
                             reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)))
        return false;

    const int systemDpi = SystemDpi();
    RECT frame{0, 0, ScaleForDpi(kDesignWidth, systemDpi), ScaleForDpi(kDesignHeight, systemDpi)};
    AdjustWindowRectForDpi(frame, kMainStyle, kMainExStyle, systemDpi);
    if (!CreateHandle(kMainExStyle, MainClassName().c_str(), kApplicationTitle, kMainStyle,
                      ScaleForDpi(kDesignLeft, systemDpi), ScaleForDpi(kDesignTop, systemDpi),
                      frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr))
        return false;
    if (dpi_ != systemDpi) {
        // The window opened on a monitor of another dpi.
        frame = RECT{0, 0, ScaleForDpi(kDesignWidth, dpi_), ScaleForDpi(kDesignHeight, dpi_)};
        AdjustWindowRectForDpi(frame, kMainStyle, kMainExStyle, dpi_);
        ::SetWindowPos(Hwnd(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    controls_.Create(kMainControls, sizeof(kMainControls) / sizeof(kMainControls[0]), dpi_,
                     fonts_.Get(FormFont(), dpi_));
    word_ = controls_.Get(MainControl::cmbWord);
    send_ = controls_.Get(MainControl::btnSend);
    group_ = controls_.Get(MainControl::cmbGroupName);
    defaultButtonId_ = controls_.DefaultButtonId();
    // The combo boxes stand where the set has just moved them.
    for (HWND combo : {word_, group_})
        if (const ControlRow* row = controls_.Find(combo))
            NoteComboPlace(combo, ToRect(controls_.PlaceOf(*row, dpi_)),
                           combo == word_ ? wordPlace_ : groupPlace_);

    logic_ = std::make_unique<TQuorlinMain>(port_, *this);
    ready_ = true;
    Guarded(Hwnd(), [this] { logic_->FormCreate(); });
    if (Live()) Guarded(Hwnd(), [this] { logic_->FormResize(); });
    if (!Hwnd()) return false;
    ::ShowWindow(Hwnd(), showCommand);
    ::UpdateWindow(Hwnd());
    // A window that FormCreate activated while it was still hidden gets no activation when it
    // is shown: the first activation while visible is made up for here.
    if (Live() && missedActivation_ && ::GetActiveWindow() == Hwnd())
        Guarded(Hwnd(), [this] { Activate(); });
    return true;
}

// --- MainView -----------------------------------------------------------------------------

Wnd MainWindow::Handle() const { return reinterpret_cast<Wnd>(Hwnd()); }

void MainWindow::Refresh(MainPart part) {
    if (!logic_ || !Hwnd()) return;
    const bool wasRefreshing = refreshing_;
    refreshing_ = true;
    switch (part) {
        case MainPart::Caption:
            if (GetControlText(Hwnd()) != logic_->caption) SetControlText(Hwnd(), logic_->caption);
            break;
        case MainPart::WordBox:
            RenderCombo(word_, logic_->cmbWord, FontOf(logic_->cmbWord), &wordPlace_, wordItems_,
                        true, TextForm::Utf8);
            break;
        case MainPart::SendButton:
            RenderControl(send_, logic_->btnSend, FontOf(logic_->btnSend));
            break;
        case MainPart::GroupCombo:
            RenderCombo(group_, logic_->cmbGroupName, FontOf(logic_->cmbGroupName), &groupPlace_,
                        groupItems_, false);
            break;
        case MainPart::Menu:
            accelerators_.Set(CollectAccelerators(logic_->pmnPopupMenu));
            break;
    }
    refreshing_ = wasRefreshing;
}

HFONT MainWindow::FontOf(const ControlModel& model) {
    return fonts_.Get(model.font.name.empty() ? FormFont() : model.font, dpi_);
}

void MainWindow::RepaintWordBox() {
    if (word_)
        ::RedrawWindow(word_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void MainWindow::FocusWordBox() {
    // Not while a modal window of ours is open over the main window: it keeps the focus.
    if (!word_ || !::IsWindowEnabled(Hwnd())) return;
    ::SetFocus(word_);
    ::SendMessageW(word_, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

void MainWindow::SelectWordBoxText() {
    if (word_) ::SendMessageW(word_, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

HWND MainWindow::MeasureCombo() {
    if (!measure_ && Hwnd())
        measure_ = ::CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWN, 0, 0, 64, 200,
                                     Hwnd(),
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(RowId(MainControl::measure))),
                                     ::GetModuleHandleW(nullptr), nullptr);
    return measure_;
}

int MainWindow::MeasureComboHeight(const FontSpec& font) {
    HFONT handle = fonts_.Get(font.name.empty() ? FormFont() : font, dpi_);
    // A combo box takes the height of its closed box from its font. The word box tells it when
    // it has that font already; otherwise a hidden combo box is given the font.
    const auto fontOf = [](HWND combo) {
        return reinterpret_cast<HFONT>(::SendMessageW(combo, WM_GETFONT, 0, 0));
    };
    HWND probe = word_ && fontOf(word_) == handle ? word_ : MeasureCombo();
    if (probe && fontOf(probe) != handle)
        ::SendMessageW(probe, WM_SETFONT, reinterpret_cast<WPARAM>(handle), FALSE);
    if (probe) {
        RECT r{};
        ::GetWindowRect(probe, &r);
        if (r.bottom - r.top > 0) return r.bottom - r.top;
    }
    TEXTMETRICW metrics{};
    HDC dc = ::GetDC(Hwnd());
    HGDIOBJ old = ::SelectObject(dc, handle);
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(Hwnd(), dc);
    return metrics.tmHeight + ScaleForDpi(8, dpi_);
}

int MainWindow::ClientWidth() const {
    RECT client{};
    ::GetClientRect(Hwnd(), &client);
    return client.right - client.left;
}

void MainWindow::SetClientHeight(int height) {
    if (!Hwnd() || ::IsIconic(Hwnd())) return;
    RECT client{};
    ::GetClientRect(Hwnd(), &client);
    if (client.bottom - client.top == height) return;
    RECT outer{};
    ::GetWindowRect(Hwnd(), &outer);
    RECT wanted{0, 0, client.right - client.left, height};
    AdjustWindowRectForDpi(wanted, kMainStyle, kMainExStyle, dpi_);
    ::SetWindowPos(Hwnd(), nullptr, 0, 0, outer.right - outer.left, wanted.bottom - wanted.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Rect MainWindow::WindowRect() const {
    RECT r{};
    ::GetWindowRect(Hwnd(), &r);
    return ToRect(r);
}

void MainWindow::SetWindowBounds(int left, int top, int width) {
    if (!placed_) {
        // The place of the start. The settings' default width (nothing saved, or the default
        // saved) is a length of the 96-dpi design: on a monitor of another dpi it is scaled,
        // so that the word box keeps its share beside the scaled button. The default left and
        // top edges are 0 at every dpi.
        placed_ = true;
        if (width == TQuorlinIniData(port_).Width) width = ScaleForDpi(width, dpi_);
    }
    RECT outer{};
    ::GetWindowRect(Hwnd(), &outer);
    const int height = outer.bottom - outer.top;
    // A saved place on a monitor that is no longer there is moved onto the nearest one.
    RECT target{left, top, left + width, top + height};
    if (!::MonitorFromRect(&target, MONITOR_DEFAULTTONULL)) {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (::GetMonitorInfoW(::MonitorFromRect(&target, MONITOR_DEFAULTTONEAREST), &info)) {
            const RECT& work = info.rcWork;
            if (left + width > work.right) left = work.right - width;
            if (left < work.left) left = work.left;
            if (top + height > work.bottom) top = work.bottom - height;
            if (top < work.top) top = work.top;
        }
    }
    ::SetWindowPos(Hwnd(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool MainWindow::IsVisible() const { return ::IsWindowVisible(Hwnd()) != FALSE; }
bool MainWindow::IsMinimized() const { return ::IsIconic(Hwnd()) != FALSE; }
void MainWindow::Restore() { ::ShowWindow(Hwnd(), SW_RESTORE); }

std::unique_ptr<SettingsDialogHost> MainWindow::CreateSettingsDialog() {
    return std::make_unique<SettingsDialog>(port_, Hwnd());
}

void MainWindow::ShowSendBalloon(const std::string& text) { balloon_.Show(Hwnd(), text); }

void MainWindow::ShowSendResults() {
    if (logic_) results_.Open(Hwnd(), logic_->LastSendReport());
}

void MainWindow::RefreshSendResults() {
    if (logic_) results_.Refresh(logic_->LastSendReport());
}

void MainWindow::Close() {
    // Posted: the close runs after the handler that asked for it has returned.
    ::PostMessageW(Hwnd(), WM_CLOSE, 0, 0);
}

// --- Messages -----------------------------------------------------------------------------

void MainWindow::Activate() {
    missedActivation_ = !::IsWindowVisible(Hwnd());
    logic_->FormActivate();
}

void MainWindow::SyncWordText() {
    if (!Live() || !word_) return;
    const std::string text = GetControlText(word_, TextForm::Utf8);
    if (text != logic_->cmbWord.text) logic_->WordTextChanged(text);
}

void MainWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (lParam != 0) {  // a control's notification
        if (id == RowId(MainControl::btnSend) && code == BN_CLICKED) {
            SyncWordText();
            logic_->btnSendClick();
        } else if (id == RowId(MainControl::cmbGroupName) && code == CBN_SELCHANGE) {
            const int index = static_cast<int>(::SendMessageW(group_, CB_GETCURSEL, 0, 0));
            if (index >= 0) logic_->cmbGroupNameClick(index);
        } else if (id == RowId(MainControl::cmbWord) && !refreshing_) {
            if (code == CBN_EDITCHANGE) {
                logic_->WordTextChanged(GetControlText(word_, TextForm::Utf8));
            } else if (code == CBN_SELCHANGE) {
                // The edit field is updated only after this notification: take the item.
                const int index = static_cast<int>(::SendMessageW(word_, CB_GETCURSEL, 0, 0));
                if (index >= 0)
                    logic_->WordTextChanged(GetComboItemText(word_, index, TextForm::Utf8));
            } else if (code == CBN_CLOSEUP || code == CBN_SELENDCANCEL) {
                ::PostMessageW(Hwnd(), kSyncWordMessage, 0, 0);
            }
        }
        return;
    }
    if (code == 0 || code == 1) {  // a menu item or an accelerator
        SyncWordText();
        logic_->MenuCommand(id);
    }
}

void MainWindow::ShowPopupMenu(LPARAM screenPoint) {
    POINT pt{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    if (pt.x == -1 && pt.y == -1) {
        // From the keyboard: below the focused control.
        HWND focus = ::GetFocus();
        RECT r{};
        if (focus && (focus == Hwnd() || ::IsChild(Hwnd(), focus)))
            ::GetWindowRect(focus, &r);
        else
            ::GetWindowRect(Hwnd(), &r);
        pt.x = r.left;
        pt.y = r.bottom;
    }
    HMENU menu = BuildPopupMenu(logic_->pmnPopupMenu);
    if (!menu) return;
    ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, 0, Hwnd(),
                     nullptr);
    ::DestroyMenu(menu);
}

void MainWindow::OnDpiChanged(int dpi, const RECT* suggested) {
    dpi_ = dpi > 0 ? dpi : DpiOfWindow(Hwnd());
    wordPlace_.known = groupPlace_.known = false;
    if (Live()) {
        // Fonts at the new dpi now; the places follow from FormResize below.
        Refresh(MainPart::WordBox);
        Refresh(MainPart::SendButton);
        Refresh(MainPart::GroupCombo);
    } else {
        controls_.Rescale(dpi_, fonts_.Get(FormFont(), dpi_));
    }
    if (suggested)
        ::SetWindowPos(Hwnd(), nullptr, suggested->left, suggested->top,
                       suggested->right - suggested->left, suggested->bottom - suggested->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    if (Live()) logic_->FormResize();
}

bool MainWindow::HandleControlMessage(HWND control, UINT message, WPARAM, LPARAM lParam,
                                      LRESULT& result) {
    // The word box's edit field opens the form's popup menu, not the edit menu.
    if (message == WM_CONTEXTMENU && Live() && controls_.Find(control)) {
        ShowPopupMenu(lParam);
        result = 0;
        return true;
    }
    return false;
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (Live()) OnCommand(wParam, lParam);
            return 0;
        case kSyncWordMessage:
            SyncWordText();
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_NCMBUTTONDOWN:
            // A click on the window hides the balloon; a click on a control (the word box's
            // edit field included) reaches every ancestor as WM_PARENTNOTIFY.
            balloon_.Hide();
            break;
        case WM_PARENTNOTIFY:
            if (LOWORD(wParam) == WM_LBUTTONDOWN || LOWORD(wParam) == WM_RBUTTONDOWN ||
                LOWORD(wParam) == WM_MBUTTONDOWN)
                balloon_.Hide();
            break;
        case WM_WINDOWPOSCHANGED: {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (pos && (pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
                balloon_.FollowAnchor();
            break;
        }
        case WM_CONTEXTMENU:
            if (!Live()) break;
            ShowPopupMenu(lParam);
            return 0;
        case WM_ACTIVATE: {
            const LRESULT result = DefaultMessage(message, wParam, lParam);
            if (Live() && LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) Activate();
            return result;
        }
        case WM_ACTIVATEAPP:
            if (Live() && wParam) Activate();
            return 0;
        case WM_CLOSE:
            if (Live()) {
                // Sent while a search waits: the window closes once the search has ended.
                if (logic_->DeferClose()) return 0;
                bool canClose = true;
                SyncWordText();
                logic_->FormCloseQuery(canClose);
                if (!canClose) return 0;
            }
            ::DestroyWindow(Hwnd());
            return 0;
        case WM_QUERYENDSESSION:
            // The session ends without a close: save now, as a close would.
            if (Live()) {
                bool canClose = true;
                SyncWordText();
                logic_->FormCloseQuery(canClose);
                return canClose ? TRUE : FALSE;
            }
            return TRUE;
        case WM_DESTROY: {
            ::PostQuitMessage(0);
            const bool wasLive = Live();
            destroyed_ = true;
            if (wasLive) logic_->FormDestroy();
            return 0;
        }
        case WM_SIZE:
            if (Live() && wParam != SIZE_MINIMIZED) logic_->FormResize();
            return 0;
        case WM_SIZING: {
            DefaultMessage(message, wParam, lParam);
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (Live() && rect) {
                Rect proposed;
                proposed.left = rect->left;
                proposed.top = rect->top;
                proposed.right = rect->right;
                proposed.bottom = rect->bottom;
                logic_->WMSizing(proposed);
                rect->left = proposed.left;
                rect->top = proposed.top;
                rect->right = proposed.right;
                rect->bottom = proposed.bottom;
            }
            return TRUE;
        }
        case WM_GETMINMAXINFO:
            // The sizing loop stops at the width where the word box keeps its minimum (before
            // WM_SIZING, so the border does not run ahead of the window).
            // A minimised window's rectangle is its icon's: no frame to measure from.
            if (Live() && lParam && !::IsIconic(Hwnd())) {
                auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
                const LONG minimum = logic_->MinimumWidth();
                if (info->ptMinTrackSize.x < minimum) info->ptMinTrackSize.x = minimum;
                return 0;
            }
            break;
        case WM_HOTKEY:
            if (Live()) {
                SyncWordText();
                logic_->WMHotKey(static_cast<int>(wParam));
            }
            return 0;
        case WM_DRAWCLIPBOARD:
            if (Live()) logic_->WMDrawClipboard();
            return 0;
        case WM_CHANGECBCHAIN:
            if (Live())
                logic_->WMChangeCBChain(static_cast<Wnd>(wParam), static_cast<Wnd>(lParam));
            return 0;
        case msg::WM_FORWARDCOMMANDLINE:
            if (Live()) logic_->WMForwardCommandLine(wParam, lParam);
            return 0;
        case msg::WM_PENDINGSEARCH:
            if (Live()) logic_->WMPendingSearch();
            return 0;
        case WM_DPICHANGED:
            OnDpiChanged(LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
            return 0;
        default:
            break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

}  // namespace quorlin
