/*
 * Shows the outcome of the last send as a three-column list in a window owned by the caller's
 * window. Open creates the window on first use, fills it and brings it forward; Refresh refills it
 * only while it is visible. Both go through Show, which sets the rows or a replacement text, then
 * fits the columns, then widens the window if they need more room. Closing only hides the window,
 * so its handle, place and size serve the next Open. Layout values are kept at 96 dpi and scaled
 * by the window's current dpi.
 */
#include "gui/SendResultsWindow.h"

#include <algorithm>
#include <vector>

#include "port/win32/Cp932.h"

namespace quorlin {

namespace {

enum class SendResultsControl {
    lvResults = 1001,
};

constexpr wchar_t kResultsClass[] = L"QuorlinSendResults";
constexpr char kResultsTitle[] = "クォーリン - 送信結果";
constexpr char kNothingSentText[] = "まだ送信していません";

// Creation and each client-to-frame calculation share this style, so computed sizes match the real
// frame. WS_CLIPCHILDREN keeps the background fill from drawing over the list.
constexpr DWORD kResultsStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr DWORD kResultsExStyle = 0;

// The window at 96 dpi: its client, the list's margin, and the smallest client it can be given.
constexpr int kClientWidth = 420, kClientHeight = 150, kMargin = 8;
constexpr int kMinClientWidth = 200, kMinClientHeight = 80;
constexpr int kGapToOwner = 8;

const ControlRow kResultsControls[] = {
    {RowId(SendResultsControl::lvResults), ControlKind::ReportList, kMargin, kMargin,
     kClientWidth - 2 * kMargin, kClientHeight - 2 * kMargin},
};

// Design widths at 96 dpi, and the least that FitColumns gives each column. They sum to 390,
// within the 404 of the designed list.
const ReportColumn kColumns[] = {
    {"辞書", 150},
    {"結果", 170},
    {"時間 (ms)", 70, true},
};
constexpr std::size_t kColumnCount = sizeof(kColumns) / sizeof(kColumns[0]);

// The outer size of a client of the design's size at `dpi`.
SIZE FrameSize(int dpi) {
    // The adjustment moves left and top below zero to make room for the border and caption, so the
    // outer size is a difference and not simply right and bottom.
    RECT frame{0, 0, ScaleForDpi(kClientWidth, dpi), ScaleForDpi(kClientHeight, dpi)};
    AdjustWindowRectForDpi(frame, kResultsStyle, kResultsExStyle, dpi);
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

// Right of the owner, else left of it, else below it; inside the owner's monitor.
POINT PlaceBeside(HWND owner, SIZE size, int dpi) {
    RECT anchor{};
    ::GetWindowRect(owner, &anchor);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int gap = ScaleForDpi(kGapToOwner, dpi);
    // With a gap of 8, a window 436 wide and a work area ending at 1920, an owner ending at 1000
    // puts it at 1008. An owner ending at 1600 would need 2044, so the left side is tried.
    POINT at{anchor.right + gap, anchor.top};
    if (at.x + size.cx > work.right) {
        at.x = anchor.left - gap - size.cx;
        if (at.x < work.left) at = POINT{anchor.left, anchor.bottom + gap};
    }
    // The outer max wins when the window is larger than the work area, which keeps its left and
    // top edges, and so the caption, reachable.
    at.x = std::max<LONG>(work.left, std::min<LONG>(at.x, work.right - size.cx));
    at.y = std::max<LONG>(work.top, std::min<LONG>(at.y, work.bottom - size.cy));
    return at;
}

}  // namespace

bool SendResultsWindow::EnsureHandle(HWND owner) {
    // Later calls reuse the hidden or visible window, so its placement beside the owner happens
    // only once.
    if (Hwnd()) return true;
    // The main window's icons, as the window's own.
    const HICON icon = reinterpret_cast<HICON>(::GetClassLongPtrW(owner, GCLP_HICON));
    const HICON smallIcon = reinterpret_cast<HICON>(::GetClassLongPtrW(owner, GCLP_HICONSM));
    if (!RegisterWindowClass(kResultsClass, icon, smallIcon,
                             reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)))
        return false;
    const int ownerDpi = DpiOfWindow(owner);
    SIZE size = FrameSize(ownerDpi);
    const POINT at = PlaceBeside(owner, size, ownerDpi);
    if (!CreateHandle(kResultsExStyle, kResultsClass, kResultsTitle, kResultsStyle, at.x, at.y,
                      size.cx, size.cy, owner, nullptr))
        return false;
    if (dpi_ != ownerDpi) {
        // The window stands on a monitor of another dpi than its owner's.
        size = FrameSize(dpi_);
        ::SetWindowPos(Hwnd(), nullptr, 0, 0, size.cx, size.cy,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    controls_.Create(kResultsControls, sizeof(kResultsControls) / sizeof(kResultsControls[0]),
                     dpi_, fonts_.Get(FormFont(), dpi_));
    list_ = controls_.Get(SendResultsControl::lvResults);
    SetReportColumns(list_, kColumns, kColumnCount, dpi_);
    WatchControl(list_);
    // A WM_SIZE that came during creation found no list yet, so the list is fitted to the real
    // client here.
    FitList();
    return true;
}

bool SendResultsWindow::IsOpen() const { return Hwnd() && ::IsWindowVisible(Hwnd()); }

void SendResultsWindow::Open(HWND owner, const SendReport& report) {
    if (!EnsureHandle(owner)) return;
    // Filled before it is shown, so the window does not first appear with the rows of an earlier
    // report.
    Show(report);
    if (!::IsWindowVisible(Hwnd())) ::ShowWindow(Hwnd(), SW_SHOWNORMAL);
    ::SetForegroundWindow(Hwnd());
    ::BringWindowToTop(Hwnd());
    ::SetFocus(list_);
}

void SendResultsWindow::Refresh(const SendReport& report) {
    if (IsOpen()) Show(report);
}

void SendResultsWindow::Show(const SendReport& report) {
    std::vector<std::vector<std::string>> rows;
    std::string empty;
    // There are two reasons for an empty list: nothing was sent yet, or the search ran but
    // produced no rows. With rows present, empty stays blank, which also clears an older text.
    if (!report.ran) {
        empty = kNothingSentText;
    } else {
        for (const SendResultRow& row : ResultRows(report))
            rows.push_back({row.dictionary, row.result, row.ms});
        // A search in a group without destinations: its text stands where the rows would.
        if (rows.empty()) empty = UnreachedSummary(report);
    }
    SetReportRows(list_, rows);
    emptyText_ = Cp932::ToWide(empty);
    // Also the list's window text, so that a reader of the window finds what it shows.
    ::SetWindowTextW(list_, emptyText_.c_str());
    // The order matters: autosizing measures the rows just set, and GrowToColumns reads the widths
    // that result.
    FitColumns();
    GrowToColumns();
    ::InvalidateRect(list_, nullptr, TRUE);
}

// Only widens, so a size the user enlarged is kept. Columns of 470 with a 17 pixel scroll bar in a
// client of 400 lack 87, and the window grows by that much, up to the work area's width. The
// resulting WM_SIZE makes FitList pass the new width on to the list.
void SendResultsWindow::GrowToColumns() {
    int columns = 0;
    for (std::size_t i = 0; i < kColumnCount; ++i)
        columns += ListView_GetColumnWidth(list_, static_cast<int>(i));
    RECT client{};
    ::GetClientRect(list_, &client);
    // Room for a vertical scroll bar, so that more rows do not bring a horizontal one.
    const int missing = columns + ::GetSystemMetrics(SM_CXVSCROLL) - client.right;
    if (missing <= 0) return;
    RECT outer{};
    ::GetWindowRect(Hwnd(), &outer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(Hwnd(), MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int width = std::min<int>(outer.right - outer.left + missing, work.right - work.left);
    const int left = std::max<int>(work.left, std::min<int>(outer.left, work.right - width));
    ::SetWindowPos(Hwnd(), nullptr, left, outer.top, width, outer.bottom - outer.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void SendResultsWindow::FitList() {
    // WM_SIZE can arrive before EnsureHandle has made the list.
    if (!list_) return;
    RECT client{};
    ::GetClientRect(Hwnd(), &client);
    const int margin = ScaleForDpi(kMargin, dpi_);
    ::SetWindowPos(list_, nullptr, margin, margin,
                   std::max<int>(0, client.right - 2 * margin),
                   std::max<int>(0, client.bottom - 2 * margin),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void SendResultsWindow::FitColumns() {
    // Each column is as wide as the design's, or as its widest text needs.
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        const int column = static_cast<int>(i);
        const int design = ScaleForDpi(kColumns[i].width96, dpi_);
        int wanted = design;
        // Autosizing measures item texts, so an empty list takes the design width. At 144 dpi a
        // design of 170 is 255: a text needing 300 gives 300, one needing 200 goes back to 255.
        if (ListView_GetItemCount(list_) > 0) {
            ListView_SetColumnWidth(list_, column, LVSCW_AUTOSIZE);
            wanted = std::max(design, ListView_GetColumnWidth(list_, column));
        }
        if (ListView_GetColumnWidth(list_, column) != wanted)
            ListView_SetColumnWidth(list_, column, wanted);
    }
}

// Stands in for the list's own WM_PAINT, so it must fill the background itself and pair BeginPaint
// with EndPaint to validate the area. The header is a separate child window and draws itself.
void SendResultsWindow::PaintEmptyList(HWND list) {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(list, &ps);
    RECT client{};
    ::GetClientRect(list, &client);
    HBRUSH back = ::CreateSolidBrush(ListView_GetBkColor(list));
    ::FillRect(dc, &client, back);
    ::DeleteObject(back);
    // Stays zero without a header. The rectangle is in screen coordinates, but only its height is
    // used.
    RECT header{};
    if (HWND h = ListView_GetHeader(list)) ::GetWindowRect(h, &header);
    RECT text = client;
    text.top += header.bottom - header.top + ScaleForDpi(10, dpi_);
    InflateRect(&text, -ScaleForDpi(6, dpi_), 0);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(list, WM_GETFONT, 0, 0)));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::DrawTextW(dc, emptyText_.c_str(), static_cast<int>(emptyText_.size()), &text,
                DT_CENTER | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc, old);
    ::EndPaint(list, &ps);
}

void SendResultsWindow::OnDpiChanged(int dpi, const RECT* suggested) {
    // Set first, since every step below scales by it.
    dpi_ = dpi > 0 ? dpi : DpiOfWindow(Hwnd());
    controls_.Rescale(dpi_, fonts_.Get(FormFont(), dpi_));
    SetReportColumns(list_, kColumns, kColumnCount, dpi_);
    // Widens the columns again for their texts after the design widths were applied at the new
    // dpi.
    FitColumns();
    if (suggested)
        ::SetWindowPos(Hwnd(), nullptr, suggested->left, suggested->top,
                       suggested->right - suggested->left, suggested->bottom - suggested->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    // Needed even without a suggested rectangle, when no resize would trigger it.
    FitList();
}

bool SendResultsWindow::HandleControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM,
                                             LRESULT& result) {
    if (control != list_) return false;
    // The focus is normally on the list, so Escape arrives here rather than in HandleMessage.
    // WM_CLOSE is posted so that hiding waits until this key message is done.
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        ::PostMessageW(Hwnd(), WM_CLOSE, 0, 0);
        result = 0;
        return true;
    }
    // With rows, or without a text to show, the list paints itself.
    if (message == WM_PAINT && ListView_GetItemCount(list_) == 0 && !emptyText_.empty()) {
        PaintEmptyList(list_);
        result = 0;
        return true;
    }
    return false;
}

LRESULT SendResultsWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE: {
            // Closed by hiding: the window opens again at its place, and its owner becomes
            // the active window again.
            const bool wasActive = ::GetActiveWindow() == Hwnd();
            ::ShowWindow(Hwnd(), SW_HIDE);
            HWND owner = ::GetWindow(Hwnd(), GW_OWNER);
            // Only a window that was active hands activation on; otherwise closing it would pull
            // the owner in front of whatever the user is working in.
            if (wasActive && owner && ::IsWindowVisible(owner) && ::IsWindowEnabled(owner))
                ::SetActiveWindow(owner);
            // Returning without the default handling matters, as that would destroy the window.
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam != VK_ESCAPE) break;
            ::PostMessageW(Hwnd(), WM_CLOSE, 0, 0);
            return 0;
        case WM_ACTIVATE:
            // Keeps the keyboard on the list whenever the window is activated, so arrow keys and
            // Escape work at once.
            if (LOWORD(wParam) != WA_INACTIVE && list_) ::SetFocus(list_);
            return 0;
        case WM_SIZE:
            FitList();
            return 0;
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            // The limit is set for the client but Windows tracks the outer size, so the frame is
            // added at the current dpi.
            RECT frame{0, 0, ScaleForDpi(kMinClientWidth, dpi_), ScaleForDpi(kMinClientHeight, dpi_)};
            AdjustWindowRectForDpi(frame, kResultsStyle, kResultsExStyle, dpi_);
            info->ptMinTrackSize.x = frame.right - frame.left;
            info->ptMinTrackSize.y = frame.bottom - frame.top;
            return 0;
        }
        case WM_DPICHANGED:
            OnDpiChanged(LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
            return 0;
        default:
            break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

}  // namespace quorlin
