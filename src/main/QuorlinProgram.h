// Program entry and the single instance.
#pragma once

#include <string>

#include "port/OsPort.h"

namespace quorlin {

constexpr const char* kMutexName = "QuorlinMutex";
constexpr const char* kMainWindowClass = "TQuorlinMain";

// Decides whether this start is the first instance. A second start hands its command line to
// the running instance (WM_FORWARDCOMMANDLINE with two global atoms, each cut at a whole
// character to the 255 characters an atom name holds) and gets false: the caller ends without
// creating a window. When the first instance has no window yet, a second start waits for it up
// to 5 seconds. The first instance keeps the mutex until it ends.
bool ClaimFirstInstance(OsPort& port);

}  // namespace quorlin
