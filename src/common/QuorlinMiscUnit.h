// Shared helpers: the window toolkit that acts on other applications' windows, the command
// line, and URL encoding. All system access goes through the port.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// Splits a command line by the platform's rules (blanks and control characters separate
// parameters; double-quoted stretches may hold blanks). The first item is the program.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);
// Group and Word from the command line: "-g group word", or "word".
void ParseCommandLine(const std::string& commandLine, std::string& group, std::string& word);
void ParseCommandLine(OsPort& port, std::string& group, std::string& word);

// Percent-encoding of a code page 932 byte string for a URL query.
std::string UrlEncode(const std::string& text);

}  // namespace quorlin
