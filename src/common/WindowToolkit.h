// The window toolkit: free functions that act on other applications' windows (follow a window up
// to its top-level window, bring a window to the top, click its caption, find a destination's
// input box again, read titles and class names) and the classification of the running system.
// They hold no state; all system access goes through the port.
#pragma once

#include <cstdint>
#include <string>

#include "port/OsPort.h"

namespace quorlin {

enum TWindowsKind { wkWin95, wkWin98, wkWinNT4, wkWin2000, wkOther };

// Titles and class names are read into 256-byte buffers: at most this many bytes count.
constexpr std::size_t kMaxWindowTextBytes = 255;

Wnd GetTopLevelWindow(OsPort& port, Wnd wnd);
bool ForceBringToTop(OsPort& port, Wnd wnd);
void ClickCaption(OsPort& port, Wnd wnd);
TWindowsKind GetWindowsKind(OsPort& port);
TWindowsKind WindowsKindOf(bool queryOk, const OsVersion& version);
Wnd FindTargetControl(OsPort& port, bool useClassFallback, const std::string& caption,
                      const std::string& frameClass, const std::string& controlClass,
                      std::int32_t offsetX, std::int32_t offsetY);
std::string GetWindowCaption(OsPort& port, Wnd wnd);
std::string GetWindowClassName(OsPort& port, Wnd wnd);

// Whether a destination's stored handle still names its input box: a window of the box's class
// whose top-level window has the destination's title or its frame class (exact comparisons).
bool StoredBoxMatches(OsPort& port, Wnd box, const std::string& controlClass,
                      const std::string& caption, const std::string& frameClass);

}  // namespace quorlin
