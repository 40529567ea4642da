#include "common/HelpPage.h"

#include "common/Application.h"

namespace quorlin {

void OpenHelp(OsPort& port, Wnd owner, const std::string& helpFile, const std::string& target) {
    if (port.ShellOpen(owner, target.empty() ? helpFile : target, 1)) return;
    // The message box text is code page 932; the path is UTF-8.
    port.MessageBox(owner, "ヘルプファイルを開けません。\r\n" + port.Utf8ToCp932(helpFile),
                    kApplicationTitle, mb::OK | mb::ICONERROR);
}

}  // namespace quorlin
