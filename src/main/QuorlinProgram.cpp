#include "main/QuorlinProgram.h"

#include <string>

#include "common/CommandLine.h"
#include "common/Utf8Text.h"

namespace quorlin {

namespace {
constexpr std::size_t kMaxAtomUnits = 255;  // UTF-16 units of an atom name
constexpr std::uint32_t kWindowWaitMs = 5000;  // how long a second start waits for the window
constexpr std::uint32_t kWindowPollMs = 50;
}  // namespace

bool ClaimFirstInstance(OsPort& port) {
    // Testing for the mutex and creating it is one step, so two instances started at the
    // same moment cannot both become the first.
    bool existed = false;
    if (!port.CreateNamedMutex(kMutexName, existed)) {
        // Without a mutex there is no way to find out; start rather than refuse to run.
        return true;
    }
    if (!existed) return true;

    // The first instance may have made the mutex but not yet its window (many starts at once):
    // wait for the window a few seconds before giving up.
    const std::string mainClass = kMainWindowClass;
    Wnd running = port.FindWindow(&mainClass, nullptr);
    for (std::uint32_t waited = 0; running == 0 && waited < kWindowWaitMs; waited += kWindowPollMs) {
        port.Sleep(kWindowPollMs);
        running = port.FindWindow(&mainClass, nullptr);
    }
    if (running != 0) {
        std::string group, word;
        ParseCommandLine(port, group, word);
        if (!group.empty() || !word.empty()) {
            // An atom name holds 255 characters: a longer text goes cut at its last whole
            // character. Both are UTF-8 here; the receiver converts the group name.
            const std::uint16_t groupAtom =
                group.empty() ? 0 : port.GlobalAddAtom(Utf8TruncateUnits(group, kMaxAtomUnits));
            const std::uint16_t wordAtom =
                word.empty() ? 0 : port.GlobalAddAtom(Utf8TruncateUnits(word, kMaxAtomUnits));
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

void OpenHelp(OsPort& port, Wnd owner, const std::string& helpFile, const std::string& target) {
    if (port.ShellOpen(owner, target.empty() ? helpFile : target, 1)) return;
    port.MessageBox(owner, "ヘルプファイルを開けません。\r\n" + helpFile, kApplicationTitle,
                    mb::OK | mb::ICONERROR);
}

}  // namespace quorlin
