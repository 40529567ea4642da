// Program entry: the single-instance test, then the main window and the message loop.
#include <exception>

#include "gui/MainWindow.h"
#include "gui/Window.h"
#include "main/QuorlinProgram.h"
#include "port/win32/Win32Port.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    using namespace quorlin;
    // Before any window exists; the manifest normally has done it already.
    EnablePerMonitorDpiAwareness();

    Win32Port port;
    if (!ClaimFirstInstance(port)) return 0;

    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_TAB_CLASSES |
                     ICC_LISTVIEW_CLASSES;
    ::InitCommonControlsEx(&controls);
    // COM, which the shell may need, is initialised by the port when it first opens something.

    int exitCode = 0;
    try {
        MainWindow window(port);
        if (window.Create(showCommand))
            exitCode = RunMessageLoop(window);
        else
            exitCode = 1;
    } catch (const std::exception& e) {
        ShowErrorBox(nullptr, e.what());
        exitCode = 1;
    }
    return exitCode;
}
