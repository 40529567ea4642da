// The port calls the fake desktop logs and can make fail, one value per OsPort method it records.
// Tests name a call by its value, so a misspelt call does not compile.
#pragma once

#include <cstddef>
#include <iosfwd>

namespace quorlin {

enum class PortCall {
    AttachThreadInput,
    BringWindowToTop,
    ChangeClipboardChain,
    CompareStringIgnoringCase,
    Cp932ToText,
    CreateFolder,
    CreateNamedMutex,
    DdePoke,
    EnumWindows,
    FileExists,
    FindWindow,
    FindWindowEx,
    GetAppDataFolder,
    GetClassName,
    GetClipboardSequenceNumber,
    GetClipboardText,
    GetCommandLine,
    GetCurrentThreadId,
    GetCursorPos,
    GetForegroundLockTimeout,
    GetForegroundWindow,
    GetModuleFileName,
    GetNormalRect,
    GetParent,
    GetProfileString,
    GetSystemMetrics,
    GetVersion,
    GetWindowRect,
    GetWindowText,
    GetWindowThreadId,
    GlobalAddAtom,
    GlobalDeleteAtom,
    GlobalGetAtomName,
    IsFileReadOnly,
    IsFolderWritable,
    IsHungAppWindow,
    IsIconic,
    IsModifierKeyDown,
    IsWindow,
    IsWindowResponsive,
    IsWindowVisible,
    KeybdEvent,
    MapVirtualKey,
    MessageBox,
    MouseEvent,
    PostMessage,
    ReadControlText,
    ReadFile,
    RegisterHotKey,
    ReleaseNamedMutex,
    ReplaceFile,
    RestoreClipboard,
    RunsAtHigherIntegrity,
    SaveClipboard,
    SendMessageResult,
    SendMessageTimeout,
    SetClipboardText,
    SetClipboardViewer,
    SetCursorPos,
    SetFocus,
    SetForegroundLockTimeout,
    SetForegroundWindow,
    SetTopmost,
    ShellOpen,
    ShowWindow,
    Sleep,
    TextToCp932,
    TextToUtf8,
    UnregisterHotKey,
    UseFineTimer,
    Utf8ToText,
    WindowFromPoint,
    WriteProfileString,
};
constexpr std::size_t kPortCallCount = static_cast<std::size_t>(PortCall::WriteProfileString) + 1;

// The method's name ("PostMessage", "SetFocus", ...), for messages and the tests' listings.
const char* PortCallName(PortCall call);
std::ostream& operator<<(std::ostream& out, PortCall call);

}  // namespace quorlin
