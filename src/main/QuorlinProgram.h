// Program entry and the single instance.
#pragma once

#include <string>

#include "port/OsPort.h"

namespace quorlin {

constexpr const char* kMutexName = "QuorlinMutex";
constexpr const char* kMainWindowClass = "TQuorlinMain";
constexpr const char* kApplicationTitle = "クォーリン";

// Decides whether this start is the first instance. A second start hands its command line to
// the running instance (WM_FORWARDCOMMANDLINE with two global atoms, each cut at a whole
// character to the 255 characters an atom name holds) and gets false: the caller ends without
// creating a window. When the first instance has no window yet, a second start waits for it up
// to 5 seconds. The first instance keeps the mutex until it ends.
bool ClaimFirstInstance(OsPort& port);

// Opens the help page `helpFile` (the page itself, or `target`, the URL of one of its sections).
// When the shell cannot open it (no program is registered for .html files, the file is gone),
// an error box owned by `owner` names the file.
void OpenHelp(OsPort& port, Wnd owner, const std::string& helpFile,
              const std::string& target = std::string());

}  // namespace quorlin
