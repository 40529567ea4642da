#include "gui/Window.h"

#include <exception>

#include "port/win32/Cp932.h"

namespace quorlin {

namespace {

template <typename Fn>
Fn User32Function(const char* name) {
    static HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(user32, name)))
                  : nullptr;
}

}  // namespace

void ReportException(HWND hwnd) {
    // The box is owned by the top-level window (or, while that one is disabled under a modal
    // window of its own, by the modal window).
    HWND owner = hwnd ? ::GetAncestor(hwnd, GA_ROOT) : nullptr;
    try {
        throw;
    } catch (const std::exception& e) {
        ShowErrorBox(owner, e.what());
    } catch (...) {
        ShowErrorBox(owner, "予期しないエラーが発生しました。");
    }
}

const FontSpec& FormFont() {
    static const FontSpec font{kFormFontName, kFormFontPoints};
    return font;
}

int SystemDpi() {
    using Fn = UINT(WINAPI*)();
    static const Fn getDpiForSystem = User32Function<Fn>("GetDpiForSystem");
    if (getDpiForSystem) return static_cast<int>(getDpiForSystem());
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

int DpiOfWindow(HWND hwnd) {
    using Fn = UINT(WINAPI*)(HWND);
    static const Fn getDpiForWindow = User32Function<Fn>("GetDpiForWindow");
    if (getDpiForWindow && hwnd) {
        const UINT dpi = getDpiForWindow(hwnd);
        if (dpi > 0) return static_cast<int>(dpi);
    }
    return SystemDpi();
}

void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi) {
    using Fn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const Fn adjustForDpi = User32Function<Fn>("AdjustWindowRectExForDpi");
    if (adjustForDpi && adjustForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi))) return;
    ::AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

void EnablePerMonitorDpiAwareness() {
    using GetContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)();
    using EqualFn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);
    using SetContextFn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    static const GetContextFn getContext =
        User32Function<GetContextFn>("GetThreadDpiAwarenessContext");
    static const EqualFn equal = User32Function<EqualFn>("AreDpiAwarenessContextsEqual");
    static const SetContextFn setContext =
        User32Function<SetContextFn>("SetProcessDpiAwarenessContext");
    if (setContext) {
        if (getContext && equal &&
            equal(getContext(), DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
            return;  // the manifest did it
        if (setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return;
        if (setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)) return;
    }
    using AwareFn = BOOL(WINAPI*)();
    static const AwareFn isAware = User32Function<AwareFn>("IsProcessDPIAware");
    static const AwareFn setAware = User32Function<AwareFn>("SetProcessDPIAware");
    if (setAware && !(isAware && isAware())) setAware();
}

void ShowErrorBox(HWND owner, const std::string& text) {
    if (owner && !::IsWindowEnabled(owner)) owner = ::GetLastActivePopup(owner);
    ::MessageBoxW(owner, Cp932::ToWide(text).c_str(), Cp932::ToWide(kApplicationTitle).c_str(),
                  MB_OK | MB_ICONERROR);
}

// --- FontCache ------------------------------------------------------------------------------

FontCache::~FontCache() {
    for (auto& entry : fonts_) ::DeleteObject(entry.second);
}

HFONT FontCache::Get(const FontSpec& font, int dpi) {
    const int points = font.points > 0 ? font.points : 1;
    const auto key = std::make_tuple(font.name, points, dpi);
    const auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    HFONT handle = ::CreateFontW(-::MulDiv(points, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                                 FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                 Cp932::ToWide(font.name).c_str());
    if (!handle) handle = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    else fonts_.emplace(key, handle);
    return handle;
}

// --- Window ---------------------------------------------------------------------------------

Window::~Window() {
    if (hwnd_) {
        // The derived part is gone: the remaining messages go to the default procedure.
        ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        ::DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
}

Window* Window::FromHandle(HWND hwnd) {
    return hwnd ? reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
}

bool Window::RegisterWindowClass(const wchar_t* className, HICON icon, HICON smallIcon,
                                 HBRUSH background, UINT style) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (::GetClassInfoExW(instance, className, &existing)) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = &Window::WindowProc;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hIconSm = smallIcon;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    return ::RegisterClassExW(&wc) != 0;
}

bool Window::CreateHandle(DWORD exStyle, const wchar_t* className, const std::string& caption,
                          DWORD style, int x, int y, int width, int height, HWND parent,
                          HMENU menuOrId) {
    ::CreateWindowExW(exStyle, className, Cp932::ToWide(caption).c_str(), style, x, y, width,
                      height, parent, menuOrId, ::GetModuleHandleW(nullptr), this);
    if (hwnd_) dpi_ = DpiOfWindow(hwnd_);
    return hwnd_ != nullptr;
}

LRESULT CALLBACK Window::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        if (self) {
            self->hwnd_ = hwnd;
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    } else {
        self = FromHandle(hwnd);
    }
    if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);

    LRESULT result = 0;
    try {
        result = self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        ReportException(hwnd);
        result = 0;
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    return result;
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == DM_GETDEFID && defaultButtonId_ != 0)
        return MAKELRESULT(defaultButtonId_, DC_HASDEFID);
    return DefaultMessage(message, wParam, lParam);
}

bool Window::HandleControlMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) { return false; }

LRESULT Window::DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

void Window::WatchControl(HWND control) {
    if (control) ::SetWindowSubclass(control, &Window::ControlProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK Window::ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR form) {
    if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(hwnd, &Window::ControlProc, id);
        return ::DefSubclassProc(hwnd, message, wParam, lParam);
    }
    auto* self = reinterpret_cast<Window*>(form);
    LRESULT result = 0;
    try {
        if (self && self->HandleControlMessage(hwnd, message, wParam, lParam, result)) return result;
    } catch (...) {
        ReportException(hwnd);
        return 0;
    }
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

int Window::RunModal(HWND owner) {
    if (!hwnd_ || inModal_) return 0;
    inModal_ = true;
    modalEnded_ = false;
    modalResult_ = 0;
    const bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
    if (ownerWasEnabled) ::EnableWindow(owner, FALSE);
    ::ShowWindow(hwnd_, SW_SHOW);
    MSG msg{};
    while (!modalEnded_ && hwnd_) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
            break;
        }
        if (got == -1) break;
        if (msg.hwnd == hwnd_ || ::IsChild(hwnd_, msg.hwnd)) {
            HACCEL accelerators = Accelerators();
            if (accelerators && ::TranslateAcceleratorW(hwnd_, accelerators, &msg)) continue;
            if (::IsDialogMessageW(hwnd_, &msg)) continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // The owner is enabled before the modal window hides, so that it becomes the active one.
    if (ownerWasEnabled) ::EnableWindow(owner, TRUE);
    if (hwnd_) ::ShowWindow(hwnd_, SW_HIDE);
    inModal_ = false;
    return modalResult_;
}

void Window::EndModal(int result) {
    modalResult_ = result;
    modalEnded_ = true;
}

int RunMessageLoop(Window& mainWindow) {
    MSG msg{};
    for (;;) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) break;
        const HWND main = mainWindow.Hwnd();
        if (main && (msg.hwnd == main || ::IsChild(main, msg.hwnd))) {
            HACCEL accelerators = mainWindow.Accelerators();
            if (accelerators && ::TranslateAcceleratorW(main, accelerators, &msg)) continue;
            if (::IsDialogMessageW(main, &msg)) continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace quorlin
