#include "main/QuorlinProgram.h"

#include <string>

#include "common/CommandLine.h"

namespace quorlin {

bool ClaimFirstInstance(OsPort& port) {
    // Testing for the mutex and creating it is one step, so two instances started at the
    // same moment cannot both become the first.
    bool existed = false;
    if (!port.CreateNamedMutex(kMutexName, existed)) {
        // Without a mutex there is no way to find out; start rather than refuse to run.
        return true;
    }
    if (!existed) return true;

    const std::string mainClass = kMainWindowClass;
    const Wnd running = port.FindWindow(&mainClass, nullptr);
    if (running != 0) {
        std::string group, word;
        ParseCommandLine(port, group, word);
        if (!group.empty() || !word.empty()) {
            const std::uint16_t groupAtom = group.empty() ? 0 : port.GlobalAddAtom(group);
            const std::uint16_t wordAtom = word.empty() ? 0 : port.GlobalAddAtom(word);
            if (!port.PostMessage(running, msg::WM_FORWARDCOMMANDLINE, groupAtom, wordAtom)) {
                // Nobody will read them: don't leave them in the global atom table.
                if (groupAtom != 0) port.GlobalDeleteAtom(groupAtom);
                if (wordAtom != 0) port.GlobalDeleteAtom(wordAtom);
            }
        }
    }
    port.ReleaseNamedMutex();
    return false;
}

}  // namespace quorlin
