/*
 * Builds the settings window from static control rows and turns its Win32 messages into calls on
 * the logic object. The constructor makes the window, controls and tabs, applies the dpi-dependent
 * sizes and creates the logic last; before that, and once closing has begun, Live() is false and
 * user input is dropped. Commands, notifications, activation and dpi changes come in through
 * HandleMessage, raw key and mouse messages of single controls through HandleControlMessage. Both
 * turn a window or its id into a SettingsControl before the logic hears of it. While refreshing_
 * is set, change notifications are not passed on, so the logic is not told of them as user edits.
 */
#include "gui/SettingsDialog.h"

#include <iterator>
#include <stdexcept>

#include "gui/DialogFrame.h"
#include "gui/pages/SettingsPageRows.h"
#include "port/win32/Cp932.h"

namespace quorlin {

namespace {

using C = SettingsControl;
using K = ControlKind;

constexpr wchar_t kDialogClass[] = L"TQuorlinSettings";

// At 96 dpi. The height leaves the ホットキー page a line under each hotkey edit for the text
// telling that another program holds its combination.
constexpr int kClientWidth = 409, kClientHeight = 402;

// The key events the capture hook reports.
constexpr UINT kCapturedKeyMessage = WM_APP + 1;

// Page switching from the keyboard (accelerator commands).
constexpr WORD kCmdNextPage = 100, kCmdPrevPage = 101;

// The way back is SettingsControlOfId, which the code below calls only after IsSettingsControlId
// has accepted the id.
constexpr int P(C c) { return SettingsControlId(c); }

// A sheet's place before FitPages gives it the tab control's display area.
constexpr int kSheetLeft = 4, kSheetTop = 24, kSheetWidth = 385, kSheetHeight = 333;

// Client coordinates at 96 dpi. The last button ends at 313 + 88 = 401, flush with the tab control
// (8 + 393), and the row starts 7 below the tab control's bottom edge at 8 + 361 = 369.
const ControlRow kButtonRows[] = {
    {P(C::btnOK), K::DefaultButton, 124, 376, 88, 21, "OK"},
    {P(C::btnCancel), K::Button, 219, 376, 88, 21, "キャンセル"},
    {P(C::btnHelp), K::Button, 313, 376, 88, 21, "ヘルプ"},
};

// Every control in tab order: the tab control and its sheets, the pages' rows in page order,
// the frame's buttons.
const std::vector<ControlRow>& SettingsRows() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<ControlRow> rows = [] {
        std::vector<ControlRow> all;
        // The tab control has to precede the sheets, because each sheet's row names it as parent.
        all.push_back({P(C::PageControl1), K::TabControl, 8, 8, 393, 361});
        for (const SettingsPageInfo& page : kSettingsPages)
            all.push_back({P(page.sheet), K::Panel, kSheetLeft, kSheetTop, kSheetWidth,
                           kSheetHeight, nullptr, P(C::PageControl1)});
        for (int p = 0; p < kSettingsPageCount; ++p) {
            const RowSpan page = PageRows(static_cast<SettingsPage>(p));
            all.insert(all.end(), page.rows, page.rows + page.count);
        }
        all.insert(all.end(), std::begin(kButtonRows), std::end(kButtonRows));
        return all;
    }();
    return rows;
}

// The panels whose raw mouse messages go to the logic: the drag area and the arrow panels.
bool IsMousePanel(C c) { return c == C::pnlDragDropArea || IsArrowPanel(c); }

// The input method of a control, closed: imm32 is loaded when first needed.
void DisassociateIme(HWND control) {
    using Fn = HANDLE(WINAPI*)(HWND, HANDLE);
    // Resolved once and never unloaded, so the pointer stays valid. If the library or the function
    // is missing it stays null and DisassociateIme does nothing.
    static const Fn associate = [] {
        HMODULE imm = ::LoadLibraryW(L"imm32.dll");
        return imm ? reinterpret_cast<Fn>(
                         reinterpret_cast<void*>(::GetProcAddress(imm, "ImmAssociateContext")))
                   : nullptr;
    }();
    // A null context takes the input context away from the window, so no input method can open
    // over it.
    if (associate && control) associate(control, nullptr);
}

}  // namespace

// --- SettingsDialog -------------------------------------------------------------------------

SettingsDialog::SettingsDialog(OsPort& port, HWND owner)
    : port_(port), owner_(owner), controls_(*this) {
    // A window class takes a system colour as its brush in the form of the colour index plus one.
    if (!RegisterWindowClass(kDialogClass, nullptr, nullptr,
                             reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)))
        throw std::runtime_error("設定ダイアログを作成できません。");
    int dpi = 96;
    const RECT place =
        CentredOnOwnerMonitor(owner, kClientWidth, kClientHeight, kDialogStyle, kDialogExStyle, dpi);
    // Messages arrive from here on while logic_ is still null; Live() keeps them away from the
    // logic until the end of the constructor.
    if (!CreateHandle(kDialogExStyle, kDialogClass, "クォーリンの設定", kDialogStyle, place.left,
                      place.top, place.right - place.left, place.bottom - place.top, owner,
                      nullptr))
        throw std::runtime_error("設定ダイアログを作成できません。");

    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    const std::vector<ControlRow>& rows = SettingsRows();
    controls_.Create(rows.data(), rows.size(), dpi_, fonts_.Get(FormFont(), dpi_));
    defaultButtonId_ = controls_.DefaultButtonId();

    // The tab index serves as the index into kSettingsPages everywhere below, so the tabs have to
    // be added in that order.
    for (const SettingsPageInfo& page : kSettingsPages) AddTab(Control(C::PageControl1), page.caption);
    // The size box takes digits only: no input method.
    CloseImeOf(controls_.EditOf(P(C::cmbFontSize)));
    // The combo box and its inner edit are separate windows, so each one needs the call.
    CloseImeOf(Control(C::cmbFontSize));
    // Walks every control value and acts on those that are panels. The outer bevel is handed back
    // as it was; only the inner one is chosen here.
    for (std::size_t i = 0; i < kSettingsControlCount; ++i) {
        const C c = static_cast<C>(i);
        if (Panel* panel = controls_.PanelById(P(c)))
            panel->SetBevels(panel->OuterBevel(), InnerBevelOf(c));
    }
    // The cover of group 0's list lies over the list.
    ::SetWindowPos(Control(C::pnlDicGrpAll), HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The tabs must exist by now: FitPages takes the sheets' area from what the tab row leaves
    // free.
    ApplyDpi(false);  // the controls were made at this dpi
    // ShowPage rather than SwitchPage, which would call the logic before it exists.
    ShowPage(0);

    // These arrive as WM_COMMAND with notification code 1, which OnCommand checks. VK_NEXT and
    // VK_PRIOR are Page Down and Page Up.
    accelerators_.Set({
        {FVIRTKEY | FCONTROL, VK_TAB, kCmdNextPage},
        {FVIRTKEY | FCONTROL | FSHIFT, VK_TAB, kCmdPrevPage},
        {FVIRTKEY | FCONTROL, VK_NEXT, kCmdNextPage},
        {FVIRTKEY | FCONTROL, VK_PRIOR, kCmdPrevPage},
    });
    (void)instance;
    // Last, because the logic receives this window as its view: whatever a view method touches has
    // to be there already.
    logic_ = std::make_unique<TQuorlinSettings>(port_, *this);
}

// The hook and a drag in progress end while the window and the logic are still whole.
// unique_ptr::reset clears its pointer before destroying the object, so messages sent during the
// logic's destruction find Live() false.
SettingsDialog::~SettingsDialog() {
    captureHook_.Remove();
    EndDrag();
    logic_.reset();  // FormDestroy, while the controls still exist
    if (arrowFont_) ::DeleteObject(arrowFont_);
    if (dragCursor_) ::DestroyCursor(dragCursor_);
}

void SettingsDialog::CloseImeOf(HWND control) { DisassociateIme(control); }

// On false `c` is left unset, so callers must test the result before reading it.
bool SettingsDialog::ControlOf(HWND hwnd, C& c) const {
    const ControlRow* row = controls_.Find(hwnd);
    if (!row || !IsSettingsControlId(row->id)) return false;
    c = SettingsControlOfId(row->id);
    return true;
}

// A control without a row counts as a label, a kind that OnCommand ignores.
ControlKind SettingsDialog::KindOf(C c) const {
    const ControlRow* row = controls_.RowById(P(c));
    return row ? row->kind : ControlKind::Label;
}

// The order matters: the controls are rescaled first, then the sheets are fitted, and only then is
// the list measured for its cover. Measured earlier, the cover would keep the list's old place.
void SettingsDialog::ApplyDpi(bool rescale) {
    if (rescale) controls_.Rescale(dpi_, fonts_.Get(FormFont(), dpi_));
    FitPages();
    // The arrows' captions: the form's face at 7 pixels (at 96 dpi).
    if (arrowFont_) ::DeleteObject(arrowFont_);
    // A negative height asks for the character height without internal leading: -7 at 96 dpi, -14
    // at 192.
    arrowFont_ = ::CreateFontW(-ScaleForDpi(7, dpi_), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                               SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                               Cp932::ToWide(FormFont().name).c_str());
    for (C c : {C::pnlStartDelayUp, C::pnlStartDelayDown, C::pnlSendIntervalUp,
                C::pnlSendIntervalDown})
        if (Panel* panel = controls_.PanelById(P(c))) panel->SetCaptionFont(arrowFont_);
    ::SendMessageW(Control(C::lstActivateApp), LB_SETITEMHEIGHT, 0, ScaleForDpi(12, dpi_));
    // The cover takes the list's place exactly.
    RECT list = ChildRect(Control(C::cklDicGroup), Control(C::tshGroup));
    ::SetWindowPos(Control(C::pnlDicGrpAll), nullptr, list.left, list.top,
                   list.right - list.left, list.bottom - list.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    if (dragCursor_) ::DestroyCursor(dragCursor_);
    // 32 pixels at 96 dpi, 48 at 144.
    const int cursorSize = ScaleForDpi(32, dpi_);
    dragCursor_ = static_cast<HCURSOR>(::LoadImageW(::GetModuleHandleW(nullptr), L"DRAGSTAR",
                                                    IMAGE_CURSOR, cursorSize, cursorSize, 0));
    if (!dragCursor_) dragCursor_ = ::LoadCursorW(::GetModuleHandleW(nullptr), L"DRAGSTAR");
}

// The tab control is sent its own font again so that it lays out the tabs with the new padding
// before its display area is measured.
void SettingsDialog::FitPages() {
    HWND tabs = Control(C::PageControl1);
    // The seven tabs in one row: less padding than the default where the font is wide.
    ::SendMessageW(tabs, TCM_SETPADDING, 0, MAKELPARAM(ScaleForDpi(4, dpi_), ScaleForDpi(3, dpi_)));
    ::SendMessageW(tabs, WM_SETFONT, ::SendMessageW(tabs, WM_GETFONT, 0, 0), TRUE);
    RECT area{};
    ::GetClientRect(tabs, &area);
    // FALSE turns the control's full rectangle into the area below the tabs. The result is in the
    // tab control's client coordinates, which suit the sheets directly as its children.
    TabCtrl_AdjustRect(tabs, FALSE, &area);
    for (const SettingsPageInfo& page : kSettingsPages)
        ::SetWindowPos(Control(page.sheet), nullptr, area.left, area.top,
                       area.right - area.left, area.bottom - area.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

// Changes the windows only and tells the logic nothing. The focus is read before a sheet is
// hidden; if it was on a page that goes away it must move, or typing would be aimed at a control
// nobody sees.
void SettingsDialog::ShowPage(int index) {
    HWND focus = ::GetFocus();
    bool focusHidden = false;
    for (int i = 0; i < kSettingsPageCount; ++i) {
        HWND sheet = Control(kSettingsPages[i].sheet);
        const bool show = i == index;
        if (!show && focus && ::IsChild(sheet, focus)) focusHidden = true;
        ::ShowWindow(sheet, show ? SW_SHOWNA : SW_HIDE);
    }
    HWND tabs = Control(C::PageControl1);
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so this does not lead back into SwitchPage. After a
    // click on a tab the selection is already right.
    if (::SendMessageW(tabs, TCM_GETCURSEL, 0, 0) != index)
        ::SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (focusHidden) {
        // The fallback when the new page has no control that can take the focus.
        HWND first = ::GetNextDlgTabItem(Hwnd(), nullptr, FALSE);
        if (index >= 0 && index < kSettingsPageCount) {
            HWND sheet = Control(kSettingsPages[index].sheet);
            for (HWND child = ::GetWindow(sheet, GW_CHILD); child;
                 child = ::GetWindow(child, GW_HWNDNEXT)) {
                // Children come in window order and the first usable one wins. The style bits are
                // the child's own, so a dialog that is still hidden does not rule its controls
                // out.
                const LONG style = ::GetWindowLongW(child, GWL_STYLE);
                if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) {
                    first = child;
                    break;
                }
            }
        }
        ::SetFocus(first ? first : tabs);
    }
}

// The path for the user's page changes, by mouse or keyboard. The model takes the new index before
// PageControl1Change runs, so that handler finds it up to date. Needs logic_, which the callers
// have checked through Live().
void SettingsDialog::SwitchPage(int index) {
    if (index < 0 || index >= kSettingsPageCount) return;
    logic_->C(C::PageControl1).itemIndex = index;
    ShowPage(index);
    logic_->PageControl1Change(index);
}

void SettingsDialog::StepPage(int delta) {
    const int current =
        static_cast<int>(::SendMessageW(Control(C::PageControl1), TCM_GETCURSEL, 0, 0));
    // Adding the page count keeps the remainder from going negative: with seven pages, back from
    // page 0 is (0 - 1 + 7) % 7 = 6. Without it the result would be -1, which SwitchPage rejects.
    // No selection counts as page 0.
    SwitchPage(((current < 0 ? 0 : current) + delta + kSettingsPageCount) % kSettingsPageCount);
}

bool SettingsDialog::ShowModal() {
    if (!Hwnd() || !logic_) return false;
    // The previous close left this set; unless it is cleared, Live() would stay false and a dialog
    // shown again would ignore its user.
    closing_ = false;
    HWND owner = owner_ && ::IsWindow(owner_) ? owner_ : nullptr;
    const int result = RunModal(owner);
    captureHook_.Remove();  // however the dialog ended
    EndDrag();
    return result == IDOK;
}

// --- Events ---------------------------------------------------------------------------------

void SettingsDialog::RequestClose(bool ok) {
    // Also drops a second request that comes while the first is still ending the modal loop.
    if (!Live()) return;
    // A drag going on ends without a record before anything closes.
    if (logic_->Dragging()) logic_->CancelDrag();
    EndDrag();
    // The logic may refuse, and then the dialog stays open with its capture hook in place.
    // closing_ is set before EndModal so that messages still on their way no longer reach the
    // logic.
    if (logic_->FormCloseQuery(ok)) {
        captureHook_.Remove();
        closing_ = true;
        EndModal(ok ? IDOK : IDCANCEL);
    }
}

void SettingsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Not sent by a control: page accelerators carry code 1, while IDOK and IDCANCEL are taken
    // with whatever code they have.
    if (lParam == 0) {
        if (code == 1 && id == kCmdNextPage) StepPage(1);
        else if (code == 1 && id == kCmdPrevPage) StepPage(-1);
        else if (id == IDCANCEL) {
            // Esc: during a drag it only cancels the drag.
            if (logic_->Dragging()) {
                logic_->CancelDrag();
                EndDrag();
            } else {
                RequestClose(false);
            }
        } else if (id == IDOK) {
            RequestClose(true);
        }
        return;
    }
    if (!IsSettingsControlId(id)) return;
    const C c = SettingsControlOfId(id);
    const ControlKind kind = KindOf(c);
    HWND hwnd = Control(c);
    switch (kind) {
        case K::Button:
        case K::DefaultButton:
            if (code != BN_CLICKED) break;
            // OK and Cancel are settled by the window through RequestClose; the other buttons,
            // Help among them, go to the logic.
            if (c == C::btnOK) RequestClose(true);
            else if (c == C::btnCancel) RequestClose(false);
            else logic_->Click(c);
            break;
        case K::CheckBox:
            if (code == BN_CLICKED && !refreshing_) logic_->CheckClicked(c, IsChecked(hwnd));
            break;
        case K::Edit:
        case K::ReadOnlyEdit:
        case K::KeyCaptureEdit:
            // EN_CHANGE also comes when the program sets the text, hence the test of refreshing_.
            // Focus changes below are handled regardless of it.
            if (code == EN_CHANGE && !refreshing_) {
                logic_->TextChanged(c, GetControlText(hwnd));
            } else if (code == EN_SETFOCUS && kind == K::KeyCaptureEdit) {
                captureHook_.Install(hwnd, Hwnd(), kCapturedKeyMessage);
            } else if (code == EN_KILLFOCUS) {
                // Only the edit the hook serves may remove it, so another edit losing the focus
                // leaves it in place.
                if (captureHook_.Serves(hwnd)) captureHook_.Remove();
                logic_->FocusLost(c);
            }
            break;
        case K::ComboBox:
            // Unlike the edits, a combo box reports nothing at all during a refresh, not even the
            // loss of focus.
            if (refreshing_) break;
            if (code == CBN_EDITCHANGE) {
                logic_->TextChanged(c, GetControlText(hwnd));
            } else if (code == CBN_SELCHANGE) {
                // The edit field is updated only after this notification: take the item.
                const int index = static_cast<int>(::SendMessageW(hwnd, CB_GETCURSEL, 0, 0));
                if (index >= 0) logic_->TextChanged(c, GetComboItemText(hwnd, index));
            } else if (code == CBN_KILLFOCUS) {
                logic_->FocusLost(c);
            }
            break;
        case K::DropDownList:
            // Here the logic gets the item's index, whereas the combo box with an edit field above
            // reports text.
            if (code == CBN_SELCHANGE && !refreshing_)
                logic_->SelectionChanged(
                    c, static_cast<int>(::SendMessageW(hwnd, CB_GETCURSEL, 0, 0)));
            break;
        case K::ListBox:
            if (refreshing_) break;
            if (code == LBN_SELCHANGE)
                logic_->SelectionChanged(
                    c, static_cast<int>(::SendMessageW(hwnd, LB_GETCURSEL, 0, 0)));
            else if (code == LBN_DBLCLK)
                logic_->DoubleClick(c);
            break;
        default:
            break;
    }
}

void SettingsDialog::OnNotify(const NMHDR& header) {
    if (!IsSettingsControlId(static_cast<int>(header.idFrom))) return;
    const C c = SettingsControlOfId(static_cast<int>(header.idFrom));
    if (c == C::PageControl1 && header.code == TCN_SELCHANGE) {
        // TCN_SELCHANGE comes after the change, so the current selection is already the new page.
        SwitchPage(static_cast<int>(::SendMessageW(header.hwndFrom, TCM_GETCURSEL, 0, 0)));
        return;
    }
    if (c == C::cklDicGroup && header.code == LVN_ITEMCHANGED && !refreshing_) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // An item index of -1 means the change concerns all items at once; only changes of a
        // single item's state matter here.
        if (change.iItem < 0 || !(change.uChanged & LVIF_STATE)) return;
        // The state image index lies in bits 12 to 15. Ticking a box goes from 0x1000 to 0x2000,
        // giving 1 and 2 after the shift, and is reported as checked.
        const UINT oldImage = (change.uOldState & LVIS_STATEIMAGEMASK) >> 12;
        const UINT newImage = (change.uNewState & LVIS_STATEIMAGEMASK) >> 12;
        // State image 1 is unchecked, 2 checked; 0 is an item that has no check box yet.
        if (oldImage != 0 && newImage != 0 && oldImage != newImage)
            logic_->ItemCheckToggled(c, change.iItem, newImage == 2);
        // Only the step into the selected state counts; the item losing the selection would
        // otherwise be reported as selected too.
        if ((change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED))
            logic_->SelectionChanged(c, change.iItem);
    }
}

// Handles two groups, the key capture edits and the mouse panels. True means the message is used
// up and `result` is its answer; other controls' messages come back false, untouched.
bool SettingsDialog::HandleControlMessage(HWND control, UINT message, WPARAM wParam,
                                          LPARAM lParam, LRESULT& result) {
    if (!Live()) return false;
    C c;
    if (!ControlOf(control, c)) return false;
    const ControlKind kind = KindOf(c);
    if (kind == K::KeyCaptureEdit) {
        CapturedKey key;
        // The filter runs even while the hook reports, because it decides whether the edit may see
        // the message. Only the report is skipped then, or the logic would get the same key twice.
        const bool consumed = FilterKeyCapture(message, wParam, lParam, key, result);
        // With the hook in place its reports stand for these messages, which come later.
        if (!captureHook_.Reports(control)) ReportCapturedKey(c, key);
        return consumed;
    }
    if (IsMousePanel(c)) {
        const PanelMouse mouse = PanelMouseEvent(message, wParam, lParam);
        Point at;
        at.x = mouse.at.x;
        at.y = mouse.at.y;
        // Code 1 is the right button and 2 the middle one; anything else counts as left.
        const MouseButton button = mouse.button == 1   ? MouseButton::Right
                                   : mouse.button == 2 ? MouseButton::Middle
                                                       : MouseButton::Left;
        switch (mouse.kind) {
            case PanelMouse::Kind::Down:
                logic_->MouseDown(c, button, at);
                break;
            case PanelMouse::Kind::Up:
                logic_->MouseUp(c, button, at);
                break;
            case PanelMouse::Kind::Move:
                // Windows sends no WM_SETCURSOR while the mouse is captured, so the drag cursor is
                // set again on each move.
                if (dragging_ && dragCursor_) ::SetCursor(dragCursor_);
                logic_->MouseMove(c, at);
                break;
            case PanelMouse::Kind::CaptureLost:
                // Ignored while releasingCapture_ is set. Otherwise losing the mouse during a drag
                // from the drag area cancels it as Esc does, and in the other cases the logic is
                // told which panel lost it.
                if (releasingCapture_) break;
                if (c == C::pnlDragDropArea && logic_->Dragging()) {
                    logic_->CancelDrag();
                    EndDrag();
                } else {
                    logic_->PanelCaptureLost(c);
                }
                break;
            default:
                break;
        }
        if (message == WM_SETCURSOR && dragging_ && dragCursor_) {
            ::SetCursor(dragCursor_);
            // TRUE stops further processing, which would put the panel's ordinary cursor back.
            result = TRUE;
            return true;
        }
    }
    return false;
}

void SettingsDialog::ReportCapturedKey(C c, const CapturedKey& key) {
    // Callers may pass on whatever the filter gave them: a message that was no key event ends
    // here.
    if (key.kind == CapturedKey::Kind::None) return;
    ShiftState shift;
    shift.shift = key.shift;
    shift.ctrl = key.ctrl;
    shift.alt = key.alt;
    if (key.kind == CapturedKey::Kind::Down)
        logic_->KeyDown(c, key.key, shift);
    else
        logic_->KeyUp(c, key.key, shift);
}

LRESULT SettingsDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // The hook's report reaches the dialog as a message of its own, so the edit it names is
        // looked up and its kind checked again before the logic gets the key.
        case kCapturedKeyMessage: {
            HWND edit = nullptr;
            CapturedKey key;
            C c;
            if (Live() && KeyCaptureHook::Decode(wParam, lParam, edit, key) &&
                ControlOf(edit, c) && KindOf(c) == K::KeyCaptureEdit)
                ReportCapturedKey(c, key);
            return 0;
        }
        case WM_COMMAND:
            // OnCommand and OnNotify use logic_ without testing it; this check and the one under
            // WM_NOTIFY are their guard.
            if (Live()) OnCommand(wParam, lParam);
            return 0;
        case WM_NOTIFY:
            if (Live() && lParam) OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
            return 0;
        case WM_CLOSE:
            // Default handling would destroy the window. RequestClose only ends the modal loop,
            // and only if the logic agrees, so the dialog can be shown again.
            RequestClose(false);
            return 0;
        case WM_ACTIVATE:
            // As a dialog does: the focus goes back where it was, or to the first control.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = ::GetFocus();
                if (focus && ::IsChild(Hwnd(), focus)) lastFocus_ = focus;
            } else {
                // The remembered control may have been destroyed, disabled or hidden by a page
                // change since; then the first tab stop takes the focus.
                HWND target = lastFocus_ && ::IsWindow(lastFocus_) &&
                                      ::IsWindowVisible(lastFocus_) &&
                                      ::IsWindowEnabled(lastFocus_)
                                  ? lastFocus_
                                  : ::GetNextDlgTabItem(Hwnd(), nullptr, FALSE);
                if (target) ::SetFocus(target);
            }
            // Default handling is skipped because it would give the focus to the dialog window
            // itself.
            return 0;
        // Edits that are read-only or disabled ask for their colours with this message instead of
        // WM_CTLCOLOREDIT, and would otherwise look like labels.
        case WM_CTLCOLORSTATIC: {
            // Read-only edits keep the window colour, as the other edits.
            HWND control = reinterpret_cast<HWND>(lParam);
            C c;
            if (ControlOf(control, c)) {
                const ControlKind kind = KindOf(c);
                if (kind == K::ReadOnlyEdit || kind == K::KeyCaptureEdit) {
                    HDC dc = reinterpret_cast<HDC>(wParam);
                    ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
                    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
                    // A system brush, owned by Windows: it must not be deleted.
                    return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
                }
            }
            break;
        }
        case WM_DPICHANGED: {
            dpi_ = LOWORD(wParam) > 0 ? LOWORD(wParam) : DpiOfWindow(Hwnd());
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            // The client keeps its design size at the new dpi.
            int frameHeight = 0;
            // Only the position comes from the suggested rectangle; the size is worked out anew.
            // At 192 dpi the client is 818 by 804, with the frame's own width and height at that
            // dpi added.
            const int frameWidth = FrameWidth(kDialogStyle, kDialogExStyle, dpi_, frameHeight);
            const int left = suggested ? suggested->left : 0;
            const int top = suggested ? suggested->top : 0;
            ::SetWindowPos(Hwnd(), nullptr, left, top,
                           ScaleForDpi(kClientWidth, dpi_) + frameWidth,
                           ScaleForDpi(kClientHeight, dpi_) + frameHeight,
                           SWP_NOZORDER | SWP_NOACTIVATE | (suggested ? 0 : SWP_NOMOVE));
            // With true, since the existing controls still have the fonts and places of the old
            // dpi.
            ApplyDpi(true);
            return 0;
        }
        default:
            break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

}  // namespace quorlin
