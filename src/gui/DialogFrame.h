// The frame of the program's dialog boxes (the settings dialog, the input box): their window
// styles and their place on the owner's monitor.
#pragma once

#include "gui/Window.h"

namespace quorlin {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// The window rectangle of a dialog whose client area is `width96` x `height96` at 96 dpi,
// centred on the work area of `owner`'s monitor, and in `dpi` the dpi it will have there.
RECT CentredOnOwnerMonitor(HWND owner, int width96, int height96, DWORD style, DWORD exStyle,
                           int& dpi);

// The width the frame of a window of these styles adds at `dpi`, and in `frameHeight` the
// height it adds.
int FrameWidth(DWORD style, DWORD exStyle, int dpi, int& frameHeight);

}  // namespace quorlin
