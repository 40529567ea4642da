/*
 * Turns a PortCall value into the text of its method name, by using the value as an index into a
 * table, so that logs and test messages can print a call by name.
 */
#include "port/fake/FakeCalls.h"

#include <iterator>
#include <ostream>

namespace quorlin {

namespace {
// In the order of PortCall.
const char* const kNames[] = {
    "AttachThreadInput",
    "BringWindowToTop",
    "ChangeClipboardChain",
    "CompareStringIgnoringCase",
    "Cp932ToText",
    "CreateFolder",
    "CreateNamedMutex",
    "DdePoke",
    "EnumWindows",
    "FileExists",
    "FindWindow",
    "FindWindowEx",
    "GetAppDataFolder",
    "GetClassName",
    "GetClipboardSequenceNumber",
    "GetClipboardText",
    "GetCommandLine",
    "GetCurrentThreadId",
    "GetCursorPos",
    "GetForegroundLockTimeout",
    "GetForegroundWindow",
    "GetModuleFileName",
    "GetNormalRect",
    "GetParent",
    "GetProfileString",
    "GetSystemMetrics",
    "GetVersion",
    "GetWindowRect",
    "GetWindowText",
    "GetWindowThreadId",
    "GlobalAddAtom",
    "GlobalDeleteAtom",
    "GlobalGetAtomName",
    "IsFileReadOnly",
    "IsFolderWritable",
    "IsHungAppWindow",
    "IsIconic",
    "IsModifierKeyDown",
    "IsWindow",
    "IsWindowResponsive",
    "IsWindowVisible",
    "KeybdEvent",
    "MapVirtualKey",
    "MessageBox",
    "MouseEvent",
    "PostMessage",
    "ReadControlText",
    "ReadFile",
    "RegisterHotKey",
    "ReleaseNamedMutex",
    "ReplaceFile",
    "RestoreClipboard",
    "RunsAtHigherIntegrity",
    "SaveClipboard",
    "SendMessageResult",
    "SendMessageTimeout",
    "SetClipboardText",
    "SetClipboardViewer",
    "SetCursorPos",
    "SetFocus",
    "SetForegroundLockTimeout",
    "SetForegroundWindow",
    "SetTopmost",
    "ShellOpen",
    "ShowWindow",
    "Sleep",
    "TextToCp932",
    "TextToUtf8",
    "UnregisterHotKey",
    "UseFineTimer",
    "Utf8ToText",
    "WindowFromPoint",
    "WriteProfileString",
};
// Catches a name added or dropped on one side only. It compares counts, not order, so two swapped
// names still compile and a new value must go to the same position in both lists.
static_assert(std::size(kNames) == kPortCallCount, "one name per PortCall value");
}  // namespace

const char* PortCallName(PortCall call) {
    // The cast also covers negative values: they become very large unsigned numbers, fail the
    // range test below and give "?" instead of reading outside the table.
    const auto index = static_cast<std::size_t>(call);
    return index < kPortCallCount ? kNames[index] : "?";
}

// Lets a PortCall be streamed directly, as in out << PortCall::SetFocus, which prints SetFocus.
std::ostream& operator<<(std::ostream& out, PortCall call) { return out << PortCallName(call); }

}  // namespace quorlin
