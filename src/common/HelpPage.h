// Opening the help page, from the main window's menu and from the settings dialog.
#pragma once

#include <string>

#include "port/OsPort.h"

namespace quorlin {

// Opens the help page `helpFile` (a UTF-8 path: the page itself, or `target`, the URL of one of
// its sections). When the shell cannot open it (no program is registered for .html files, the
// file is gone), an error box owned by `owner` names the file.
void OpenHelp(OsPort& port, Wnd owner, const std::string& helpFile,
              const std::string& target = std::string());

}  // namespace quorlin
