#include "gui/SendBalloon.h"

#include <algorithm>

#include "main/QuorlinProgram.h"
#include "port/win32/Cp932.h"

namespace quorlin {

namespace {

constexpr wchar_t kBalloonClass[] = L"QuorlinBalloon";
constexpr UINT_PTR kHideTimer = 1;
constexpr UINT kShowMs = 4000;

// The balloon at 96 dpi.
constexpr int kPadX = 12, kPadY = 9;
constexpr int kIconSize = 16, kIconGap = 6, kTitleGap = 5;
constexpr int kMaxTextWidth = 300;
constexpr int kTailHeight = 14, kTailWidth = 16;
constexpr int kCornerDiameter = 16;
constexpr int kTailFromAnchorLeft = 28;  // the tip points at the word box, near the left

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == 0x3000; }

// Characters that do not begin a line, and that do not end one.
bool ClosesPhrase(wchar_t c) {
    return std::wstring(L"\x3001\x3002\xFF09)\x300D,.:;\xFF0C\xFF1A\xFF1B!?\xFF01\xFF1F").find(c) !=
           std::wstring::npos;
}
bool OpensPhrase(wchar_t c) { return std::wstring(L"\xFF08(\x300C").find(c) != std::wstring::npos; }

// Kana, kanji and full-width forms: a line may break before or after each of them.
bool IsWide(wchar_t c) { return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF); }

// Whether a line may begin at `i` of `text` (0 < i < size).
bool CanBreakBefore(const std::wstring& text, std::size_t i) {
    const wchar_t before = text[i - 1], at = text[i];
    if (IsBlank(at)) return false;  // the blanks stay at the end of the line before
    if (IsBlank(before)) return true;
    if (ClosesPhrase(at) || OpensPhrase(before)) return false;
    return ClosesPhrase(before) || IsWide(before) || IsWide(at);
}

// The text in lines no wider than `maxWidth` in the font selected into `dc`: broken at blanks
// and between Japanese characters, never before a closing mark; a run without a place to
// break is cut where it no longer fits. A line feed always breaks.
std::vector<std::wstring> WrapText(HDC dc, const std::wstring& text, int maxWidth) {
    std::vector<std::wstring> lines;
    std::size_t paragraphStart = 0;
    for (;;) {
        const std::size_t feed = text.find(L'\n', paragraphStart);
        std::wstring paragraph = text.substr(
            paragraphStart, feed == std::wstring::npos ? std::wstring::npos : feed - paragraphStart);
        if (!paragraph.empty() && paragraph.back() == L'\r') paragraph.pop_back();
        std::size_t start = 0;
        do {
            const std::wstring rest = paragraph.substr(start);
            int fit = 0;
            SIZE size{};
            ::GetTextExtentExPointW(dc, rest.c_str(), static_cast<int>(rest.size()), maxWidth,
                                    &fit, nullptr, &size);
            std::size_t end = paragraph.size();
            if (static_cast<std::size_t>(fit) < rest.size()) {
                const std::size_t limit = start + static_cast<std::size_t>(fit);
                end = 0;
                if (IsBlank(paragraph[limit])) end = limit;
                for (std::size_t b = limit; end == 0 && b > start; --b)
                    if (CanBreakBefore(paragraph, b)) end = b;
                if (end == 0) end = start + static_cast<std::size_t>(std::max(fit, 1));
            }
            std::wstring line = paragraph.substr(start, end - start);
            while (!line.empty() && IsBlank(line.back())) line.pop_back();
            lines.push_back(line);
            start = end;
            while (start < paragraph.size() && IsBlank(paragraph[start])) ++start;
        } while (start < paragraph.size());
        if (feed == std::wstring::npos) break;
        paragraphStart = feed + 1;
    }
    return lines;
}

SIZE TextExtent(HDC dc, const std::wstring& text) {
    SIZE size{0, 0};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

}  // namespace

SendBalloon::~SendBalloon() { DropFonts(); }

void SendBalloon::DropFonts() {
    if (titleFont_) ::DeleteObject(titleFont_);
    titleFont_ = nullptr;
    bodyFont_ = nullptr;
    fontDpi_ = 0;
}

bool SendBalloon::EnsureHandle(HWND anchor) {
    if (Hwnd()) return true;
    if (!RegisterWindowClass(kBalloonClass, nullptr, nullptr, nullptr)) return false;
    anchor_ = anchor;
    // Owned by the main window (it goes with it) and topmost, so that an always-on-top main
    // window does not cover it; it never becomes the active window.
    return CreateHandle(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kBalloonClass, "",
                        WS_POPUP, 0, 0, 0, 0, anchor, nullptr);
}

void SendBalloon::Show(HWND anchor, const std::string& text) {
    if (text.empty()) {
        Hide();
        return;
    }
    // A minimised or hidden main window has nothing to stand beside.
    if (!anchor || ::IsIconic(anchor) || !::IsWindowVisible(anchor)) {
        Hide();
        return;
    }
    if (!EnsureHandle(anchor)) return;
    text_ = Cp932::ToWide(text);
    ::SetWindowTextW(Hwnd(), text_.c_str());
    Layout();
    ::InvalidateRect(Hwnd(), nullptr, TRUE);
    ::SetTimer(Hwnd(), kHideTimer, kShowMs, nullptr);
}

void SendBalloon::Hide() {
    if (!Hwnd()) return;
    ::KillTimer(Hwnd(), kHideTimer);
    if (::IsWindowVisible(Hwnd())) ::ShowWindow(Hwnd(), SW_HIDE);
}

bool SendBalloon::Shown() const { return Hwnd() && ::IsWindowVisible(Hwnd()); }

void SendBalloon::FollowAnchor() {
    if (!Shown()) return;
    if (::IsIconic(anchor_) || !::IsWindowVisible(anchor_)) {
        Hide();
        return;
    }
    Layout();
    ::InvalidateRect(Hwnd(), nullptr, TRUE);
}

void SendBalloon::Layout() {
    const int dpi = DpiOfWindow(anchor_);
    if (dpi != fontDpi_) {
        DropFonts();
        bodyFont_ = fonts_.Get(FormFont(), dpi);
        LOGFONTW bold{};
        if (::GetObjectW(bodyFont_, sizeof(bold), &bold)) {
            bold.lfWeight = FW_BOLD;
            titleFont_ = ::CreateFontIndirectW(&bold);
        }
        fontDpi_ = dpi;
    }
    const auto px = [dpi](int value96) { return ScaleForDpi(value96, dpi); };

    // The size: the title row (icon and heading), then the wrapped text.
    HDC dc = ::GetDC(Hwnd());
    HGDIOBJ old = ::SelectObject(dc, titleFont_ ? titleFont_ : bodyFont_);
    const SIZE title = TextExtent(dc, Cp932::ToWide(kApplicationTitle));
    ::SelectObject(dc, bodyFont_);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    lineHeight_ = metrics.tmHeight + metrics.tmExternalLeading;
    lines_ = WrapText(dc, text_, px(kMaxTextWidth));
    int textWidth = px(kIconSize) + px(kIconGap) + title.cx;
    for (const std::wstring& line : lines_) textWidth = std::max<int>(textWidth, TextExtent(dc, line).cx);
    ::SelectObject(dc, old);
    ::ReleaseDC(Hwnd(), dc);

    const int titleRow = std::max<int>(px(kIconSize), title.cy);
    const int body = px(kPadY) + titleRow + px(kTitleGap) +
                     lineHeight_ * static_cast<int>(lines_.size()) + px(kPadY);
    tail_ = px(kTailHeight);
    width_ = textWidth + 2 * px(kPadX);
    height_ = body + tail_;

    // Below the main window on its monitor, or above it when there is no room below.
    RECT anchor{};
    ::GetWindowRect(anchor_, &anchor);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(anchor_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int roomBelow = work.bottom - anchor.bottom, roomAbove = anchor.top - work.top;
    tailUp_ = roomBelow >= height_ || roomBelow >= roomAbove;
    int top = tailUp_ ? anchor.bottom : anchor.top - height_;
    top = std::max<int>(work.top, std::min<int>(top, work.bottom - height_));
    const int tipX = anchor.left + px(kTailFromAnchorLeft);
    int left = tipX - px(kCornerDiameter);
    left = std::max<int>(work.left, std::min<int>(left, work.right - width_));
    const int tailWidth = px(kTailWidth);
    tailX_ = std::max(px(kCornerDiameter) / 2,
                      std::min(tipX - left, width_ - px(kCornerDiameter) / 2 - tailWidth));

    ::SetWindowPos(Hwnd(), HWND_TOPMOST, left, top, width_, height_,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::SetWindowRgn(Hwnd(), ShapeRegion(), TRUE);
}

HRGN SendBalloon::ShapeRegion() const {
    const int bodyTop = tailUp_ ? tail_ : 0;
    const int bodyBottom = tailUp_ ? height_ : height_ - tail_;
    const int corner = ScaleForDpi(kCornerDiameter, fontDpi_);
    HRGN shape = ::CreateRoundRectRgn(0, bodyTop, width_, bodyBottom, corner, corner);
    const int tailWidth = ScaleForDpi(kTailWidth, fontDpi_);
    // The tail stands on the body's edge, pointing away from it; its left side is upright.
    const int base = tailUp_ ? bodyTop + 1 : bodyBottom - 1;
    const int tip = tailUp_ ? 0 : height_;
    POINT points[3] = {{tailX_, base}, {tailX_, tip}, {tailX_ + tailWidth, base}};
    HRGN tail = ::CreatePolygonRgn(points, 3, WINDING);
    ::CombineRgn(shape, shape, tail, RGN_OR);
    ::DeleteObject(tail);
    return shape;
}

void SendBalloon::Paint() {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(Hwnd(), &ps);
    HRGN shape = ShapeRegion();
    ::FillRgn(dc, shape, ::GetSysColorBrush(COLOR_INFOBK));
    ::FrameRgn(dc, shape, ::GetSysColorBrush(COLOR_WINDOWFRAME), 1, 1);
    ::DeleteObject(shape);

    const auto px = [this](int value96) { return ScaleForDpi(value96, fontDpi_); };
    const int left = px(kPadX);
    int y = (tailUp_ ? tail_ : 0) + px(kPadY);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_INFOTEXT));

    const std::wstring title = Cp932::ToWide(kApplicationTitle);
    HGDIOBJ old = ::SelectObject(dc, titleFont_ ? titleFont_ : bodyFont_);
    const SIZE titleSize = TextExtent(dc, title);
    const int titleRow = std::max<int>(px(kIconSize), titleSize.cy);
    if (HICON icon = ::LoadIconW(nullptr, IDI_WARNING))
        ::DrawIconEx(dc, left, y + (titleRow - px(kIconSize)) / 2, icon, px(kIconSize),
                     px(kIconSize), 0, nullptr, DI_NORMAL);
    ::TextOutW(dc, left + px(kIconSize) + px(kIconGap), y + (titleRow - titleSize.cy) / 2,
               title.c_str(), static_cast<int>(title.size()));
    y += titleRow + px(kTitleGap);

    ::SelectObject(dc, bodyFont_);
    for (const std::wstring& line : lines_) {
        ::TextOutW(dc, left, y, line.c_str(), static_cast<int>(line.size()));
        y += lineHeight_;
    }
    ::SelectObject(dc, old);
    ::EndPaint(Hwnd(), &ps);
}

LRESULT SendBalloon::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            Hide();
            return 0;
        case WM_TIMER:
            if (wParam != kHideTimer) break;
            Hide();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT fills the whole shape
        case WM_PAINT:
            Paint();
            return 0;
        default:
            break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

}  // namespace quorlin
