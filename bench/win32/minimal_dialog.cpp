// The reference of the settings dialog's opening time: a main window that, on the settings menu
// command, creates a dialog window with as many controls of the same kinds as the settings dialog
// from one plain table (no logic, no settings, no font list), shows it centred and runs a modal
// loop until it is closed. The window titles and the command id are those of Quorlin.
#include "bench_common.h"

#include <commctrl.h>

namespace {

const wchar_t* const kHostClass = L"QuorlinBenchDialogHost";
const wchar_t* const kDialogClass = L"QuorlinBenchDialog";
const wchar_t* const kDialogTitle = L"\u30AF\u30A9\u30FC\u30EA\u30F3\u306E\u8A2D\u5B9A";
constexpr int kSettingsCommand = 112;

struct Kind {
    const wchar_t* cls;
    DWORD style;
    DWORD exStyle;
    int count;
};
// The settings dialog's controls by kind: labels, check boxes, buttons, panels (the sheets, the
// star, the cover, the arrows), edits, drop-down lists, the size box, group boxes, list boxes,
// the check list and the page tabs.
const Kind kKinds[] = {
    {L"STATIC", SS_LEFT, 0, 26},
    {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 13},
    {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, 12},
    {L"STATIC", SS_CENTER | SS_SUNKEN, 0, 13},
    {L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 10},
    {L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 3},
    {L"COMBOBOX", CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 0, 1},
    {L"BUTTON", BS_GROUPBOX, 0, 2},
    {L"LISTBOX", LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 2},
    {WC_LISTVIEWW, LVS_REPORT | LVS_NOCOLUMNHEADER | WS_TABSTOP, WS_EX_CLIENTEDGE, 1},
    {WC_TABCONTROLW, WS_TABSTOP, 0, 1},
};

HWND g_host = nullptr;
HWND g_dialog = nullptr;
bool g_ended = false;
HFONT g_font = nullptr;

LRESULT CALLBACK DialogProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CLOSE) {
        g_ended = true;
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

void OpenDialog(HINSTANCE inst) {
    RECT frame = {0, 0, 409, 354};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    g_dialog = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kDialogClass, kDialogTitle,
                               style, x, y, w, h, g_host, nullptr, inst, nullptr);
    if (!g_dialog) return;
    int id = 3000, n = 0;
    for (const Kind& kind : kKinds) {
        for (int i = 0; i < kind.count; ++i, ++n) {
            HWND c = CreateWindowExW(kind.exStyle, kind.cls, L"\u30E9\u30D9\u30EB",
                                     WS_CHILD | WS_VISIBLE | kind.style, 8 + (n % 4) * 98,
                                     8 + (n / 4) * 15, 90, 14, g_dialog,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), inst,
                                     nullptr);
            SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(g_font), FALSE);
        }
    }
    EnableWindow(g_host, FALSE);
    ShowWindow(g_dialog, SW_SHOW);
    g_ended = false;
    MSG m;
    while (!g_ended && GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(g_dialog, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    EnableWindow(g_host, TRUE);
    DestroyWindow(g_dialog);
    g_dialog = nullptr;
}

LRESULT CALLBACK HostProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND && LOWORD(wp) == kSettingsCommand) {
        OpenDialog(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(w, GWLP_HINSTANCE)));
        return 0;
    }
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int show) {
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_TAB_CLASSES |
                                                ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    g_font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE,
                         L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF");
    if (!fixture::RegisterWindowClass(inst, kHostClass, HostProc, COLOR_BTNFACE)) return 2;
    if (!fixture::RegisterWindowClass(inst, kDialogClass, DialogProc, COLOR_BTNFACE)) return 2;
    g_host = CreateWindowExW(0, kHostClass, L"Minimal", WS_OVERLAPPEDWINDOW, 20, 20, 225, 86,
                             nullptr, nullptr, inst, nullptr);
    if (!g_host) return 2;
    ShowWindow(g_host, show);
    UpdateWindow(g_host);
    fixture::RunMessageLoop();
    return 0;
}
