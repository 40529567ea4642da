// Whether the program runs from a folder that a package manager replaces on every upgrade, so
// that a settings file beside the executable would be lost with it.
#pragma once

#include <string>

namespace quorlin {

// True when `exePath` lies inside a portable package of the Windows Package Manager: somewhere
// below a folder "WinGet\Packages" (per user %LOCALAPPDATA%\Microsoft\WinGet\Packages\<id>_<source>\,
// per machine %ProgramFiles%\WinGet\Packages\...). The manager deletes that folder on upgrade
// and uninstall. The same for its command alias, a link in "WinGet\Links" that points there.
// Folder names are compared without regard to ASCII case; '\' and '/' both separate folders.
bool IsWinGetPackagePath(const std::string& exePath);

}  // namespace quorlin
