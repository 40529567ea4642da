// The window layer: one base class for every window the program creates (forms and panels),
// the dpi helpers, fonts, the application's error box and the message loops.
//
// Each window runs through one procedure: WindowProc finds the object from the handle and
// calls its HandleMessage. Messages of standard controls that a form watches (WatchControl)
// and of its panels reach the form's HandleControlMessage before the control's own procedure.
// A C++ exception thrown by a handler is caught at the procedure and shown in the error box.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "common/Application.h"
#include "common/Dpi.h"
#include "port/OsPort.h"  // ahead of <windows.h>, whose macros share names with its constants
#include "port/win32/Win32Api.h"

namespace quorlin {

// The window's dpi (GetDpiForWindow when the system has it), else the system's.
int DpiOfWindow(HWND hwnd);
int SystemDpi();
// AdjustWindowRectEx at a dpi (AdjustWindowRectExForDpi when the system has it).
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi);
// Per-monitor (v2) dpi awareness when the manifest did not already give it.
void EnablePerMonitorDpiAwareness();

// The application's error box: the text (code page 932), titled "クォーリン", error icon.
void ShowErrorBox(HWND owner, const std::string& text);
// Inside a catch block: shows the exception being handled in the error box, owned by the
// top-level window of `hwnd`.
void ReportException(HWND hwnd);
// Runs a call outside a window procedure with the same error box as inside one.
template <typename Fn>
void Guarded(HWND hwnd, Fn fn) {
    try {
        fn();
    } catch (...) {
        ReportException(hwnd);
    }
}

// The font of every form and its controls.
const FontSpec& FormFont();

// Fonts by name and point size at a dpi, created on first use and kept until the cache goes.
class FontCache {
public:
    FontCache() = default;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    ~FontCache();
    HFONT Get(const FontSpec& font, int dpi);

private:
    std::map<std::tuple<std::string, int, int>, HFONT> fonts_;
};

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND Hwnd() const { return hwnd_; }
    static Window* FromHandle(HWND hwnd);

    // Registers a window class of this layer's procedure (once per class name).
    static bool RegisterWindowClass(const wchar_t* className, HICON icon, HICON smallIcon,
                                    HBRUSH background, UINT style = 0);

    // The accelerator table the message loop translates for this window and its controls.
    virtual HACCEL Accelerators() { return nullptr; }

    // Shows the window as a modal window over `owner` (disabled meanwhile) and runs a message
    // loop until EndModal; returns the value given to EndModal.
    int RunModal(HWND owner);
    void EndModal(int result);

protected:
    // Creates the window; `this` is attached at WM_NCCREATE. Places are in pixels.
    bool CreateHandle(DWORD exStyle, const wchar_t* className, const std::string& caption,
                      DWORD style, int x, int y, int width, int height, HWND parent,
                      HMENU menuOrId);
    // The window's own messages. The base answers DM_GETDEFID with the default button and
    // passes everything else to DefWindowProc.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Messages of watched controls and panels, before their own processing. Return true to
    // consume the message with `result`.
    virtual bool HandleControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT& result);
    LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Sends the messages of a standard control through HandleControlMessage of this window.
    void WatchControl(HWND control);

    int dpi_ = 96;
    int defaultButtonId_ = 0;  // the button Enter presses (DM_GETDEFID)

private:
    friend class Panel;
    friend class ControlSet;
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR form);

    HWND hwnd_ = nullptr;
    bool inModal_ = false;
    bool modalEnded_ = false;
    int modalResult_ = 0;
};

// The application's message loop: the main window's accelerators, then its dialog keys (Tab,
// Enter for the default button), for messages of the main window and its controls.
int RunMessageLoop(Window& mainWindow);

}  // namespace quorlin
