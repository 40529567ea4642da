// Program entry and the single instance.
#pragma once

#include "port/OsPort.h"

namespace quorlin {

constexpr const char* kMutexName = "QuorlinMutex";
constexpr const char* kMainWindowClass = "TQuorlinMain";
constexpr const char* kApplicationTitle = "クォーリン";

// Decides whether this start is the first instance. A second start hands its command line to
// the running instance (WM_FORWARDCOMMANDLINE with two global atoms) and gets false: the caller
// ends without creating a window. The first instance keeps the mutex until it ends.
bool ClaimFirstInstance(OsPort& port);

}  // namespace quorlin
