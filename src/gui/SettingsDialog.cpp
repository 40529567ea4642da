#include "gui/SettingsDialog.h"

#include <set>
#include <stdexcept>

#include "main/QuorlinProgram.h"
#include "port/win32/Cp932.h"

namespace quorlin {

namespace {

using C = SettingsControl;
using K = ControlKind;

constexpr wchar_t kDialogClass[] = L"TQuorlinSettings";
constexpr wchar_t kOutlineClass[] = L"QuorlinDragOutline";
constexpr wchar_t kInputBoxClass[] = L"QuorlinInputBox";

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr int kClientWidth = 409, kClientHeight = 354;  // at 96 dpi

// Page switching from the keyboard (accelerator commands).
enum PageCommand { kCmdNextPage = 100, kCmdPrevPage = 101 };

constexpr int P(C c) { return SettingsControlId(c); }

// A sheet's place before FitPages gives it the tab control's display area.
constexpr int kSheetLeft = 4, kSheetTop = 24, kSheetWidth = 385, kSheetHeight = 285;

// Every control in tab order; places at 96 dpi relative to the parent (a group box's rows
// relative to the group box).
const ControlRow kSettingsControls[] = {
    {P(C::PageControl1), K::TabControl, 8, 8, 393, 313},
    {P(C::tshGeneral), K::Panel, kSheetLeft, kSheetTop, kSheetWidth, kSheetHeight, nullptr, P(C::PageControl1)},
    {P(C::tshDestSet), K::Panel, kSheetLeft, kSheetTop, kSheetWidth, kSheetHeight, nullptr, P(C::PageControl1)},
    {P(C::tshGroup), K::Panel, kSheetLeft, kSheetTop, kSheetWidth, kSheetHeight, nullptr, P(C::PageControl1)},
    {P(C::tshDic), K::Panel, kSheetLeft, kSheetTop, kSheetWidth, kSheetHeight, nullptr, P(C::PageControl1)},
    {P(C::tshHotkey), K::Panel, kSheetLeft, kSheetTop, kSheetWidth, kSheetHeight, nullptr, P(C::PageControl1)},
    {P(C::tshInterval), K::Panel, kSheetLeft, kSheetTop, kSheetWidth, kSheetHeight, nullptr, P(C::PageControl1)},
    {P(C::tshVarious), K::Panel, kSheetLeft, kSheetTop, kSheetWidth, kSheetHeight, nullptr, P(C::PageControl1)},

    // 全般
    {P(C::chkStayOnTop), K::CheckBox, 16, 16, 353, 17, "常に前面に表示する", P(C::tshGeneral)},
    {P(C::chkDetectClipboardChange), K::CheckBox, 16, 48, 353, 17,
     "クリップボードにセットされた語句を自動検索する", P(C::tshGeneral)},
    {P(C::chkActivateAppBeforeSending), K::CheckBox, 16, 80, 369, 17,
     "辞書をアクティブ化してから語句送信する (通常はオンにして下さい)", P(C::tshGeneral)},
    {P(C::chkActivateDicAfterward), K::CheckBox, 16, 112, 353, 17,
     "送信完了後に最初の辞書をアクティブ化する", P(C::tshGeneral)},
    {P(C::chkCompati95), K::CheckBox, 16, 144, 353, 17,
     "Win98で検索時 タスクバーの点滅が発生しないようにする", P(C::tshGeneral)},
    {P(C::btnCompati95Desc), K::Button, 184, 160, 113, 17, "詳しい説明...", P(C::tshGeneral)},
    {P(C::lblCompati95Desc), K::Label, 35, 162, 0, 0, "↑win.ini に修正を加えます。", P(C::tshGeneral)},
    {P(C::chkShowGroupCombo), K::CheckBox, 16, 184, 353, 17,
     "グループ切換用コンボボックスを表示する", P(C::tshGeneral)},
    {P(C::grpFont), K::GroupBox, 16, 216, 337, 49, "フォント", P(C::tshGeneral)},
    {P(C::Label13), K::Label, 16, 24, 0, 0, "フォント", P(C::grpFont)},
    {P(C::cmbFontName), K::DropDownList, 60, 20, 149, 20, nullptr, P(C::grpFont)},
    {P(C::Label14), K::Label, 224, 24, 0, 0, "サイズ", P(C::grpFont)},
    {P(C::cmbFontSize), K::ComboBox, 263, 20, 61, 20, nullptr, P(C::grpFont), 0, 0, 2},

    // 送信先
    {P(C::pnlDragDropArea), K::Panel, 8, 8, 25, 25, "★", P(C::tshDestSet)},
    {P(C::Label16), K::Label, 40, 8, 345, 41,
     "←この星を、辞書ソフトの入力エリアへドラッグ＆ドロップして下さい。", P(C::tshDestSet)},
    {P(C::Label19), K::Label, 40, 24, 345, 25,
     "その辞書ソフトのタイトル等の情報が↓ここに表示されます。", P(C::tshDestSet)},
    {P(C::edtHandle), K::ReadOnlyEdit, 9, 46, 368, 20, nullptr, P(C::tshDestSet)},
    {P(C::btnAddHandle), K::Button, 9, 70, 89, 25, "↓送信先に登録", P(C::tshDestSet)},
    {P(C::Label18), K::Label, 104, 72, 273, 33,
     "←このボタンを押さないと、上で指定した辞書ソフトが送信先として登録されませんのでご注意下さい。",
     P(C::tshDestSet)},
    {P(C::Label17), K::Label, 8, 112, 0, 0, "送信先一覧", P(C::tshDestSet)},
    {P(C::lstDest), K::ListBox, 8, 128, 321, 145, nullptr, P(C::tshDestSet)},
    {P(C::btnUp), K::Button, 336, 128, 41, 17, "上へ", P(C::tshDestSet)},
    {P(C::btnDown), K::Button, 336, 149, 41, 17, "下へ", P(C::tshDestSet)},
    {P(C::btnDelete), K::Button, 336, 176, 41, 17, "削除", P(C::tshDestSet)},

    // グループ
    {P(C::Label20), K::Label, 8, 16, 0, 0, "辞書グループ名", P(C::tshGroup)},
    {P(C::cmbDicGroup), K::DropDownList, 96, 12, 209, 20, nullptr, P(C::tshGroup)},
    {P(C::btnChgDicGrpName), K::Button, 312, 14, 65, 17, "名称変更...", P(C::tshGroup)},
    {P(C::Label21), K::Label, 8, 40, 0, 0, "構成", P(C::tshGroup)},
    {P(C::cklDicGroup), K::CheckListBox, 8, 56, 369, 153, nullptr, P(C::tshGroup), WS_CLIPSIBLINGS},
    {P(C::Label22), K::Label, 8, 224, 0, 0, "ショートカットキー", P(C::tshGroup)},
    {P(C::edtDicGrpShortcut), K::KeyCaptureEdit, 104, 220, 273, 20, nullptr, P(C::tshGroup)},
    {P(C::pnlDicGrpAll), K::Panel, 8, 56, 369, 153, nullptr, P(C::tshGroup)},
    {P(C::Label23), K::Label, 24, 64, 323, 24,
     "このグループは、登録されているすべての辞書で構成されます。構成を変更することはできません。",
     P(C::pnlDicGrpAll)},

    // 辞書別
    {P(C::Label24), K::Label, 24, 16, 0, 0, "辞書", P(C::tshDic)},
    {P(C::cmbDictionary), K::DropDownList, 64, 12, 305, 20, nullptr, P(C::tshDic)},
    {P(C::chkDicExactCaption), K::CheckBox, 32, 56, 321, 17,
     "タイトルが完全に一致するウィンドウに対してのみ送信する", P(C::tshDic)},
    {P(C::Label25), K::Label, 48, 80, 305, 33,
     "↑複数起動が可能な辞書ソフトでは、このチェックをオンにしないと、誤った送信先に送信される場合があります。",
     P(C::tshDic)},

    // ホットキー
    {P(C::Label1), K::Label, 16, 16, 140, 12, "クリップボードの語句を検索", P(C::tshHotkey)},
    {P(C::Label2), K::Label, 16, 40, 117, 12, "クォーリンをアクティブ化", P(C::tshHotkey)},
    {P(C::Label3), K::Label, 16, 64, 121, 12, "次の辞書をアクティブ化", P(C::tshHotkey)},
    {P(C::Label4), K::Label, 16, 88, 121, 12, "前の辞書をアクティブ化", P(C::tshHotkey)},
    {P(C::Label5), K::Label, 16, 248, 345, 41,
     "※ここで [Shift]+[Tab] でフォーカスを移すと、入力内容が消えてしまう場合がありますのでご注意下さい。（ [Tab] 単独なら大丈夫です。）",
     P(C::tshHotkey)},
    {P(C::edtSendHotKey), K::KeyCaptureEdit, 168, 12, 193, 20, nullptr, P(C::tshHotkey)},
    {P(C::edtActivateHotKey), K::KeyCaptureEdit, 168, 36, 193, 20, nullptr, P(C::tshHotkey)},
    {P(C::edtNextDicHotKey), K::KeyCaptureEdit, 168, 60, 193, 20, nullptr, P(C::tshHotkey)},
    {P(C::edtPrevDicHotKey), K::KeyCaptureEdit, 168, 84, 193, 20, nullptr, P(C::tshHotkey)},
    {P(C::grpActivateApp), K::GroupBox, 16, 112, 345, 129, "任意のアプリをアクティブ化", P(C::tshHotkey)},
    {P(C::Label11), K::Label, 8, 17, 52, 12, "ホットキー", P(C::grpActivateApp)},
    {P(C::Label12), K::Label, 174, 17, 145, 12, "ウィンドウタイトル(一部でOK)", P(C::grpActivateApp)},
    {P(C::Label15), K::Label, 61, 56, 120, 12, "←忘れず押して下さい。", P(C::grpActivateApp)},
    {P(C::edtActivateAppHotKey), K::KeyCaptureEdit, 8, 29, 161, 20, nullptr, P(C::grpActivateApp)},
    {P(C::edtActivateappCaption), K::Edit, 176, 29, 161, 20, nullptr, P(C::grpActivateApp)},
    {P(C::lstActivateApp), K::ListBox, 8, 72, 329, 49, nullptr, P(C::grpActivateApp)},
    {P(C::btnAddActivateList), K::Button, 9, 53, 49, 17, "↓追加", P(C::grpActivateApp)},
    {P(C::btnDelActivateList), K::Button, 287, 53, 49, 17, "×削除", P(C::grpActivateApp)},
    {P(C::btnExtractActivateList), K::Button, 231, 53, 49, 17, "↑取出", P(C::grpActivateApp)},

    // 送信間隔
    {P(C::Label8), K::Label, 16, 20, 0, 0, "送信ボタン押下から送信開始までの待ち時間(秒)", P(C::tshInterval)},
    {P(C::edtStartDelay), K::Edit, 288, 16, 57, 20, nullptr, P(C::tshInterval), 0, 0, 4},
    {P(C::pnlStartDelayUp), K::RaisedPanel, 346, 16, 17, 10, "▲", P(C::tshInterval)},
    {P(C::pnlStartDelayDown), K::RaisedPanel, 346, 27, 17, 10, "▼", P(C::tshInterval)},
    {P(C::Label9), K::Label, 16, 52, 0, 0, "次の辞書アプリに語句送信するまでの間隔(秒)", P(C::tshInterval)},
    {P(C::edtSendInterval), K::Edit, 288, 48, 57, 20, nullptr, P(C::tshInterval), 0, 0, 4},
    {P(C::pnlSendIntervalUp), K::RaisedPanel, 346, 48, 17, 10, "▲", P(C::tshInterval)},
    {P(C::pnlSendIntervalDown), K::RaisedPanel, 346, 59, 17, 10, "▼", P(C::tshInterval)},
    {P(C::Label10), K::Label, 16, 88, 345, 49,
     "※これらの値を小さくしすぎると、各辞書アプリの動作が不安定になる場合があります。いきなり小さな値を設定するのは避けて、様子を見ながら少しずつ小さくしていくようにして下さい。",
     P(C::tshInterval)},

    // その他
    {P(C::chkAddSlashForCobuildEdict), K::CheckBox, 16, 16, 353, 17,
     "COBUILD E-dict に対しては \"word/word\" 形式で送信する", P(C::tshVarious)},
    {P(C::chkSetFocusToTextOnCobuildEdict), K::CheckBox, 320, 32, 353, 17,
     "COBUILD E-dict で検索後フォーカスを本文に移す", P(C::tshVarious)},
    {P(C::chkSetFocusToTextOnSrd), K::CheckBox, 16, 48, 353, 17,
     "小学館ランダムハウスで検索後フォーカスを本文に移す", P(C::tshVarious)},
    {P(C::chkCloseSrdNotFoundDlg), K::CheckBox, 16, 80, 353, 17,
     "小学館ランダムハウスの「見つかりませんでした」を自動で閉じる", P(C::tshVarious)},
    {P(C::chkNoEnterToPDIC), K::CheckBox, 16, 112, 353, 17,
     "PDIC に対しては [Enter] を送信しない", P(C::tshVarious)},
    {P(C::chkChangeEnterFor1stDic), K::CheckBox, 16, 144, 353, 17,
     "リスト先頭の辞書は [Enter] の送り方を変える", P(C::tshVarious)},
    {P(C::Label7), K::Label, 34, 163, 0, 0, "(↑通常はオフにして下さい。)", P(C::tshVarious)},
    {P(C::Label6), K::Label, 16, 192, 345, 33,
     "※ここでの設定項目は、[全般]ページの 「辞書をアクティブ化してから語句送信する」をオンにしないと機能しない場合があります。",
     P(C::tshVarious)},

    // Frame
    {P(C::btnOK), K::DefaultButton, 124, 328, 88, 21, "OK"},
    {P(C::btnCancel), K::Button, 219, 328, 88, 21, "キャンセル"},
    {P(C::btnHelp), K::Button, 313, 328, 88, 21, "ヘルプ"},
};

// The sheets in page-index order, with their tab captions.
struct Sheet {
    C control;
    const char* caption;
};
const Sheet kSheets[] = {
    {C::tshGeneral, "全般"},   {C::tshDestSet, "送信先"},   {C::tshGroup, "グループ"},
    {C::tshDic, "辞書別"},     {C::tshHotkey, "ホットキー"}, {C::tshInterval, "送信間隔"},
    {C::tshVarious, "その他"},
};
constexpr int kPageCount = static_cast<int>(sizeof(kSheets) / sizeof(kSheets[0]));

bool IsSheet(C c) {
    for (const Sheet& sheet : kSheets)
        if (sheet.control == c) return true;
    return false;
}

bool IsArrowPanel(C c) {
    return c == C::pnlStartDelayUp || c == C::pnlStartDelayDown || c == C::pnlSendIntervalUp ||
           c == C::pnlSendIntervalDown;
}

bool IsMousePanel(C c) { return c == C::pnlDragDropArea || IsArrowPanel(c); }

// Panels with an inner bevel: the star's area and the cover of group 0's list.
PanelBevel InnerBevelOf(C c) {
    return c == C::pnlDragDropArea || c == C::pnlDicGrpAll ? PanelBevel::Lowered
                                                            : PanelBevel::None;
}

PanelBevel ToPanelBevel(Bevel bevel) {
    switch (bevel) {
        case Bevel::Raised: return PanelBevel::Raised;
        case Bevel::Lowered: return PanelBevel::Lowered;
        default: return PanelBevel::None;
    }
}

// The input method of a control, closed: imm32 is loaded when first needed.
void DisassociateIme(HWND control) {
    using Fn = HANDLE(WINAPI*)(HWND, HANDLE);
    static const Fn associate = [] {
        HMODULE imm = ::LoadLibraryW(L"imm32.dll");
        return imm ? reinterpret_cast<Fn>(
                         reinterpret_cast<void*>(::GetProcAddress(imm, "ImmAssociateContext")))
                   : nullptr;
    }();
    if (associate && control) associate(control, nullptr);
}

// Where a window of `clientWidth` x `clientHeight` (pixels) is centred on the monitor of
// `owner`, and the dpi it will have there.
RECT CentredOnOwnerMonitor(HWND owner, int width96, int height96, DWORD style, DWORD exStyle,
                           int& dpi) {
    dpi = owner ? DpiOfWindow(owner) : SystemDpi();
    RECT frame{0, 0, ScaleForDpi(width96, dpi), ScaleForDpi(height96, dpi)};
    AdjustWindowRectForDpi(frame, style, exStyle, dpi);
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    if (::GetMonitorInfoW(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &info))
        work = info.rcWork;
    RECT place;
    place.left = work.left + ((work.right - work.left) - w) / 2;
    place.top = work.top + ((work.bottom - work.top) - h) / 2;
    if (place.left < work.left) place.left = work.left;
    if (place.top < work.top) place.top = work.top;
    place.right = place.left + w;
    place.bottom = place.top + h;
    return place;
}

int FrameWidth(DWORD style, DWORD exStyle, int dpi, int& frameHeight) {
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectForDpi(frame, style, exStyle, dpi);
    frameHeight = frame.bottom - frame.top;
    return frame.right - frame.left;
}

// Enumerates the face names of the installed font families.
int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM names) {
    reinterpret_cast<std::set<std::wstring>*>(names)->insert(font->lfFaceName);
    return 1;
}

}  // namespace

// --- DragOutline ----------------------------------------------------------------------------

void DragOutline::Show(const RECT& r, int dpi) {
    if (!Hwnd()) {
        if (!RegisterWindowClass(kOutlineClass, nullptr, nullptr,
                                 static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))))
            return;
        // Layered and transparent: WindowFromPoint and the mouse pass through it.
        if (!CreateHandle(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_LAYERED |
                              WS_EX_TRANSPARENT,
                          kOutlineClass, "", WS_POPUP | WS_DISABLED, 0, 0, 0, 0, nullptr, nullptr))
            return;
        ::SetLayeredWindowAttributes(Hwnd(), 0, 255, LWA_ALPHA);
    }
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) {
        Hide();
        return;
    }
    const int thick = ScaleForDpi(3, dpi);
    HRGN outer = ::CreateRectRgn(0, 0, w, h);
    HRGN inner = ::CreateRectRgn(thick, thick, w - thick, h - thick);
    ::CombineRgn(outer, outer, inner, RGN_DIFF);
    ::DeleteObject(inner);
    ::SetWindowRgn(Hwnd(), outer, FALSE);  // the window owns the region now
    ::SetWindowPos(Hwnd(), HWND_TOPMOST, r.left, r.top, w, h,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void DragOutline::Hide() {
    if (Hwnd() && ::IsWindowVisible(Hwnd())) ::ShowWindow(Hwnd(), SW_HIDE);
}

LRESULT DragOutline::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCHITTEST) return HTTRANSPARENT;
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return Window::HandleMessage(message, wParam, lParam);
}

// --- SettingsDialog -------------------------------------------------------------------------

SettingsDialog::SettingsDialog(OsPort& port, HWND owner)
    : port_(port), owner_(owner), controls_(*this) {
    if (!RegisterWindowClass(kDialogClass, nullptr, nullptr,
                             reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)))
        throw std::runtime_error("設定ダイアログを作成できません。");
    int dpi = 96;
    const RECT place =
        CentredOnOwnerMonitor(owner, kClientWidth, kClientHeight, kDialogStyle, kDialogExStyle, dpi);
    if (!CreateHandle(kDialogExStyle, kDialogClass, "クォーリンの設定", kDialogStyle, place.left,
                      place.top, place.right - place.left, place.bottom - place.top, owner,
                      nullptr))
        throw std::runtime_error("設定ダイアログを作成できません。");

    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    controls_.Create(kSettingsControls, sizeof(kSettingsControls) / sizeof(kSettingsControls[0]),
                     dpi_, fonts_.Get(FormFont(), dpi_));
    defaultButtonId_ = controls_.DefaultButtonId();

    for (const Sheet& sheet : kSheets) AddTab(Control(C::PageControl1), sheet.caption);
    // The size box takes digits only: no input method.
    CloseImeOf(controls_.EditOf(P(C::cmbFontSize)));
    CloseImeOf(Control(C::cmbFontSize));
    for (std::size_t i = 0; i < kSettingsControlCount; ++i) {
        const C c = static_cast<C>(i);
        if (Panel* panel = controls_.PanelById(P(c)))
            panel->SetBevels(panel->OuterBevel(), InnerBevelOf(c));
    }
    // The cover of group 0's list lies over the list.
    ::SetWindowPos(Control(C::pnlDicGrpAll), HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ApplyDpi(false);  // the controls were made at this dpi
    ShowPage(0);

    accelerators_.Set({
        {FVIRTKEY | FCONTROL, VK_TAB, kCmdNextPage},
        {FVIRTKEY | FCONTROL | FSHIFT, VK_TAB, kCmdPrevPage},
        {FVIRTKEY | FCONTROL, VK_NEXT, kCmdNextPage},
        {FVIRTKEY | FCONTROL, VK_PRIOR, kCmdPrevPage},
    });
    (void)instance;
    logic_ = std::make_unique<TQuorlinSettings>(port_, *this);
}

SettingsDialog::~SettingsDialog() {
    EndDrag();
    logic_.reset();  // FormDestroy, while the controls still exist
    if (arrowFont_) ::DeleteObject(arrowFont_);
    if (dragCursor_) ::DestroyCursor(dragCursor_);
}

void SettingsDialog::CloseImeOf(HWND control) { DisassociateIme(control); }

bool SettingsDialog::ControlOf(HWND hwnd, C& c) const {
    const ControlRow* row = controls_.Find(hwnd);
    if (!row || !IsSettingsControlId(row->id)) return false;
    c = SettingsControlOfId(row->id);
    return true;
}

ControlKind SettingsDialog::KindOf(C c) const {
    const ControlRow* row = controls_.RowById(P(c));
    return row ? row->kind : ControlKind::Label;
}

void SettingsDialog::ApplyDpi(bool rescale) {
    if (rescale) controls_.Rescale(dpi_, fonts_.Get(FormFont(), dpi_));
    FitPages();
    // The arrows' captions: the form's face at 7 pixels (at 96 dpi).
    if (arrowFont_) ::DeleteObject(arrowFont_);
    arrowFont_ = ::CreateFontW(-ScaleForDpi(7, dpi_), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                               SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                               Cp932::ToWide(FormFont().name).c_str());
    for (C c : {C::pnlStartDelayUp, C::pnlStartDelayDown, C::pnlSendIntervalUp,
                C::pnlSendIntervalDown})
        if (Panel* panel = controls_.PanelById(P(c))) panel->SetCaptionFont(arrowFont_);
    ::SendMessageW(Control(C::lstActivateApp), LB_SETITEMHEIGHT, 0, ScaleForDpi(12, dpi_));
    // The cover takes the list's place exactly.
    RECT list = ChildRect(Control(C::cklDicGroup), Control(C::tshGroup));
    ::SetWindowPos(Control(C::pnlDicGrpAll), nullptr, list.left, list.top,
                   list.right - list.left, list.bottom - list.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    if (dragCursor_) ::DestroyCursor(dragCursor_);
    const int cursorSize = ScaleForDpi(32, dpi_);
    dragCursor_ = static_cast<HCURSOR>(::LoadImageW(::GetModuleHandleW(nullptr), L"DRAGSTAR",
                                                    IMAGE_CURSOR, cursorSize, cursorSize, 0));
    if (!dragCursor_) dragCursor_ = ::LoadCursorW(::GetModuleHandleW(nullptr), L"DRAGSTAR");
}

void SettingsDialog::FitPages() {
    HWND tabs = Control(C::PageControl1);
    // The seven tabs in one row: less padding than the default where the font is wide.
    ::SendMessageW(tabs, TCM_SETPADDING, 0, MAKELPARAM(ScaleForDpi(4, dpi_), ScaleForDpi(3, dpi_)));
    ::SendMessageW(tabs, WM_SETFONT, ::SendMessageW(tabs, WM_GETFONT, 0, 0), TRUE);
    RECT area{};
    ::GetClientRect(tabs, &area);
    TabCtrl_AdjustRect(tabs, FALSE, &area);
    for (const Sheet& sheet : kSheets)
        ::SetWindowPos(Control(sheet.control), nullptr, area.left, area.top,
                       area.right - area.left, area.bottom - area.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

void SettingsDialog::ShowPage(int index) {
    HWND focus = ::GetFocus();
    bool focusHidden = false;
    for (int i = 0; i < kPageCount; ++i) {
        HWND sheet = Control(kSheets[i].control);
        const bool show = i == index;
        if (!show && focus && ::IsChild(sheet, focus)) focusHidden = true;
        ::ShowWindow(sheet, show ? SW_SHOWNA : SW_HIDE);
    }
    HWND tabs = Control(C::PageControl1);
    if (::SendMessageW(tabs, TCM_GETCURSEL, 0, 0) != index)
        ::SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (focusHidden) {
        HWND first = ::GetNextDlgTabItem(Hwnd(), nullptr, FALSE);
        if (index >= 0 && index < kPageCount) {
            HWND sheet = Control(kSheets[index].control);
            for (HWND child = ::GetWindow(sheet, GW_CHILD); child;
                 child = ::GetWindow(child, GW_HWNDNEXT)) {
                const LONG style = ::GetWindowLongW(child, GWL_STYLE);
                if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) {
                    first = child;
                    break;
                }
            }
        }
        ::SetFocus(first ? first : tabs);
    }
}

void SettingsDialog::SwitchPage(int index) {
    if (index < 0 || index >= kPageCount) return;
    logic_->C(C::PageControl1).itemIndex = index;
    ShowPage(index);
    logic_->PageControl1Change(index);
}

void SettingsDialog::StepPage(int delta) {
    const int current =
        static_cast<int>(::SendMessageW(Control(C::PageControl1), TCM_GETCURSEL, 0, 0));
    SwitchPage(((current < 0 ? 0 : current) + delta + kPageCount) % kPageCount);
}

bool SettingsDialog::ShowModal() {
    if (!Hwnd() || !logic_) return false;
    closing_ = false;
    HWND owner = owner_ && ::IsWindow(owner_) ? owner_ : nullptr;
    const int result = RunModal(owner);
    EndDrag();
    return result == IDOK;
}

// --- SettingsView ---------------------------------------------------------------------------

Wnd SettingsDialog::Handle() const { return reinterpret_cast<Wnd>(Hwnd()); }

void SettingsDialog::Refresh(C c) {
    if (!logic_ || !Hwnd()) return;
    HWND hwnd = Control(c);
    if (!hwnd) return;
    const SettingsControlState& state = logic_->C(c);
    const bool wasRefreshing = refreshing_;
    refreshing_ = true;
    std::vector<std::string>& shown = shownItems_[static_cast<std::size_t>(c)];
    const ControlKind kind = KindOf(c);
    switch (kind) {
        case K::CheckBox:
            RenderChecked(hwnd, state.checked);
            break;
        case K::Edit:
        case K::ReadOnlyEdit:
        case K::KeyCaptureEdit:
            if (LogicOwnsText(c)) RenderText(hwnd, state.text);
            break;
        case K::ComboBox:
            if (!state.items.empty() && state.items != shown) {
                SetComboItems(hwnd, state.items);
                shown = state.items;
            }
            if (LogicOwnsText(c)) RenderText(hwnd, state.text);
            break;
        case K::DropDownList:
        case K::ListBox:
            RenderItems(hwnd, kind, state.items, state.itemIndex, shown);
            break;
        case K::CheckListBox: {
            RenderCheckList(hwnd, state.items, state.itemChecked, state.itemIndex, shown);
            const COLORREF back = ::GetSysColor(state.buttonFace ? COLOR_BTNFACE : COLOR_WINDOW);
            if (ListView_GetBkColor(hwnd) != back) {
                ListView_SetBkColor(hwnd, back);
                ListView_SetTextBkColor(hwnd, back);
                ::InvalidateRect(hwnd, nullptr, TRUE);
            }
            break;
        }
        case K::Panel:
        case K::RaisedPanel:
        case K::LoweredPanel:
            if (Panel* panel = controls_.PanelById(P(c))) {
                if (LogicOwnsText(c)) RenderText(hwnd, state.text);
                if (!IsSheet(c)) panel->SetBevels(ToPanelBevel(state.bevelOuter), InnerBevelOf(c));
            }
            break;
        case K::TabControl:
            if (state.itemIndex >= 0 && state.itemIndex < kPageCount) ShowPage(state.itemIndex);
            break;
        default:
            break;
    }
    if (!IsSheet(c)) {
        // The COBUILD focus option is never shown: its setting passes through unchanged.
        const bool visible = state.visible && c != C::chkSetFocusToTextOnCobuildEdict;
        RenderEnabledVisible(hwnd, state.enabled, visible);
    }
    refreshing_ = wasRefreshing;
}

bool SettingsDialog::InputQuery(const std::string& caption, const std::string& prompt,
                                std::string& text) {
    return ShowInputBox(Hwnd(), caption, prompt, text);
}

std::vector<std::string> SettingsDialog::ScreenFontNames() {
    std::set<std::wstring> faces;
    HDC dc = ::GetDC(nullptr);
    if (dc) {
        LOGFONTW font{};
        font.lfCharSet = DEFAULT_CHARSET;
        ::EnumFontFamiliesExW(dc, &font, &CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
        ::ReleaseDC(nullptr, dc);
    }
    std::vector<std::string> names;
    names.reserve(faces.size());
    for (const std::wstring& face : faces) names.push_back(Cp932::ToCp932(face));
    return names;
}

void SettingsDialog::SetDragState(bool dragging) {
    HWND star = Control(C::pnlDragDropArea);
    dragging_ = dragging;
    if (dragging) {
        ::SetCapture(star);
        if (dragCursor_) ::SetCursor(dragCursor_);
    } else {
        EndDrag();
    }
}

void SettingsDialog::EndDrag() {
    dragging_ = false;
    HWND star = Control(C::pnlDragDropArea);
    if (star && ::GetCapture() == star) {
        releasingCapture_ = true;
        ::ReleaseCapture();
        releasingCapture_ = false;
    }
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    outline_.Hide();
}

void SettingsDialog::ShowDragOutline(const Rect& r) {
    if (r.width() <= 0 || r.height() <= 0) {
        outline_.Hide();
        return;
    }
    RECT rect{r.left, r.top, r.right, r.bottom};
    outline_.Show(rect, dpi_);
}

Point SettingsDialog::ClientToScreen(C c, Point clientPoint) {
    POINT p{clientPoint.x, clientPoint.y};
    if (HWND hwnd = Control(c)) ::ClientToScreen(hwnd, &p);
    Point out;
    out.x = p.x;
    out.y = p.y;
    return out;
}

void SettingsDialog::FocusControl(C c, bool caretAtEnd) {
    HWND hwnd = Control(c);
    if (!hwnd) return;
    ::SetFocus(hwnd);
    if (!caretAtEnd) return;
    const int length = ::GetWindowTextLengthW(hwnd);
    if (KindOf(c) == K::ComboBox)
        ::SendMessageW(hwnd, CB_SETEDITSEL, 0, MAKELPARAM(length, length));
    else
        ::SendMessageW(hwnd, EM_SETSEL, static_cast<WPARAM>(length), length);
}

// --- Events ---------------------------------------------------------------------------------

void SettingsDialog::RequestClose(bool ok) {
    if (!Live()) return;
    // A drag going on ends without a record before anything closes.
    if (logic_->Dragging()) logic_->CancelDrag();
    EndDrag();
    if (logic_->FormCloseQuery(ok)) {
        closing_ = true;
        EndModal(ok ? IDOK : IDCANCEL);
    }
}

void SettingsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (lParam == 0) {
        if (code == 1 && id == kCmdNextPage) StepPage(1);
        else if (code == 1 && id == kCmdPrevPage) StepPage(-1);
        else if (id == IDCANCEL) {
            // Esc: during a drag it only cancels the drag.
            if (logic_->Dragging()) {
                logic_->CancelDrag();
                EndDrag();
            } else {
                RequestClose(false);
            }
        } else if (id == IDOK) {
            RequestClose(true);
        }
        return;
    }
    if (!IsSettingsControlId(id)) return;
    const C c = SettingsControlOfId(id);
    const ControlKind kind = KindOf(c);
    HWND hwnd = Control(c);
    switch (kind) {
        case K::Button:
        case K::DefaultButton:
            if (code != BN_CLICKED) break;
            if (c == C::btnOK) RequestClose(true);
            else if (c == C::btnCancel) RequestClose(false);
            else logic_->Click(c);
            break;
        case K::CheckBox:
            if (code == BN_CLICKED && !refreshing_) logic_->CheckClicked(c, IsChecked(hwnd));
            break;
        case K::Edit:
        case K::ReadOnlyEdit:
        case K::KeyCaptureEdit:
            if (code == EN_CHANGE && !refreshing_) logic_->TextChanged(c, GetControlText(hwnd));
            else if (code == EN_KILLFOCUS) logic_->FocusLost(c);
            break;
        case K::ComboBox:
            if (refreshing_) break;
            if (code == CBN_EDITCHANGE) {
                logic_->TextChanged(c, GetControlText(hwnd));
            } else if (code == CBN_SELCHANGE) {
                // The edit field is updated only after this notification: take the item.
                const int index = static_cast<int>(::SendMessageW(hwnd, CB_GETCURSEL, 0, 0));
                if (index >= 0) logic_->TextChanged(c, GetComboItemText(hwnd, index));
            } else if (code == CBN_KILLFOCUS) {
                logic_->FocusLost(c);
            }
            break;
        case K::DropDownList:
            if (code == CBN_SELCHANGE && !refreshing_)
                logic_->SelectionChanged(
                    c, static_cast<int>(::SendMessageW(hwnd, CB_GETCURSEL, 0, 0)));
            break;
        case K::ListBox:
            if (refreshing_) break;
            if (code == LBN_SELCHANGE)
                logic_->SelectionChanged(
                    c, static_cast<int>(::SendMessageW(hwnd, LB_GETCURSEL, 0, 0)));
            else if (code == LBN_DBLCLK)
                logic_->DoubleClick(c);
            break;
        default:
            break;
    }
}

void SettingsDialog::OnNotify(const NMHDR& header) {
    if (!IsSettingsControlId(static_cast<int>(header.idFrom))) return;
    const C c = SettingsControlOfId(static_cast<int>(header.idFrom));
    if (c == C::PageControl1 && header.code == TCN_SELCHANGE) {
        SwitchPage(static_cast<int>(::SendMessageW(header.hwndFrom, TCM_GETCURSEL, 0, 0)));
        return;
    }
    if (c == C::cklDicGroup && header.code == LVN_ITEMCHANGED && !refreshing_) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        if (change.iItem < 0 || !(change.uChanged & LVIF_STATE)) return;
        const UINT oldImage = (change.uOldState & LVIS_STATEIMAGEMASK) >> 12;
        const UINT newImage = (change.uNewState & LVIS_STATEIMAGEMASK) >> 12;
        // State image 1 is unchecked, 2 checked; 0 is an item that has no check box yet.
        if (oldImage != 0 && newImage != 0 && oldImage != newImage)
            logic_->ItemCheckToggled(c, change.iItem, newImage == 2);
        if ((change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED))
            logic_->SelectionChanged(c, change.iItem);
    }
}

bool SettingsDialog::HandleControlMessage(HWND control, UINT message, WPARAM wParam,
                                          LPARAM lParam, LRESULT& result) {
    if (!Live()) return false;
    C c;
    if (!ControlOf(control, c)) return false;
    const ControlKind kind = KindOf(c);
    if (kind == K::KeyCaptureEdit) {
        CapturedKey key;
        const bool consumed = FilterKeyCapture(message, wParam, lParam, key, result);
        if (key.kind != CapturedKey::Kind::None) {
            TShiftState shift;
            shift.shift = key.shift;
            shift.ctrl = key.ctrl;
            shift.alt = key.alt;
            if (key.kind == CapturedKey::Kind::Down)
                logic_->KeyDown(c, key.key, shift);
            else
                logic_->KeyUp(c, key.key, shift);
        }
        return consumed;
    }
    if (IsMousePanel(c)) {
        const PanelMouse mouse = PanelMouseEvent(message, wParam, lParam);
        Point at;
        at.x = mouse.at.x;
        at.y = mouse.at.y;
        const MouseButton button = mouse.button == 1   ? MouseButton::Right
                                   : mouse.button == 2 ? MouseButton::Middle
                                                       : MouseButton::Left;
        switch (mouse.kind) {
            case PanelMouse::Kind::Down:
                logic_->MouseDown(c, button, at);
                break;
            case PanelMouse::Kind::Up:
                logic_->MouseUp(c, button, at);
                break;
            case PanelMouse::Kind::Move:
                if (dragging_ && dragCursor_) ::SetCursor(dragCursor_);
                logic_->MouseMove(c, at);
                break;
            case PanelMouse::Kind::CaptureLost:
                if (!releasingCapture_ && logic_->Dragging()) {
                    logic_->CancelDrag();
                    EndDrag();
                }
                break;
            default:
                break;
        }
        if (message == WM_SETCURSOR && dragging_ && dragCursor_) {
            ::SetCursor(dragCursor_);
            result = TRUE;
            return true;
        }
    }
    return false;
}

LRESULT SettingsDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (Live()) OnCommand(wParam, lParam);
            return 0;
        case WM_NOTIFY:
            if (Live() && lParam) OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
            return 0;
        case WM_CLOSE:
            RequestClose(false);
            return 0;
        case WM_ACTIVATE:
            // As a dialog does: the focus goes back where it was, or to the first control.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = ::GetFocus();
                if (focus && ::IsChild(Hwnd(), focus)) lastFocus_ = focus;
            } else {
                HWND target = lastFocus_ && ::IsWindow(lastFocus_) &&
                                      ::IsWindowVisible(lastFocus_) &&
                                      ::IsWindowEnabled(lastFocus_)
                                  ? lastFocus_
                                  : ::GetNextDlgTabItem(Hwnd(), nullptr, FALSE);
                if (target) ::SetFocus(target);
            }
            return 0;
        case WM_CTLCOLORSTATIC: {
            // Read-only edits keep the window colour, as the other edits.
            HWND control = reinterpret_cast<HWND>(lParam);
            C c;
            if (ControlOf(control, c)) {
                const ControlKind kind = KindOf(c);
                if (kind == K::ReadOnlyEdit || kind == K::KeyCaptureEdit) {
                    HDC dc = reinterpret_cast<HDC>(wParam);
                    ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
                    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
                    return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
                }
            }
            break;
        }
        case WM_DPICHANGED: {
            dpi_ = LOWORD(wParam) > 0 ? LOWORD(wParam) : DpiOfWindow(Hwnd());
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            // The client keeps its design size at the new dpi.
            int frameHeight = 0;
            const int frameWidth = FrameWidth(kDialogStyle, kDialogExStyle, dpi_, frameHeight);
            const int left = suggested ? suggested->left : 0;
            const int top = suggested ? suggested->top : 0;
            ::SetWindowPos(Hwnd(), nullptr, left, top,
                           ScaleForDpi(kClientWidth, dpi_) + frameWidth,
                           ScaleForDpi(kClientHeight, dpi_) + frameHeight,
                           SWP_NOZORDER | SWP_NOACTIVATE | (suggested ? 0 : SWP_NOMOVE));
            ApplyDpi(true);
            return 0;
        }
        default:
            break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

// --- The input box ------------------------------------------------------------------------

namespace {

enum class InputControl { lblPrompt = 100, edtValue, btnOK, btnCancel };  // clear of IDOK, IDCANCEL

const ControlRow kInputControls[] = {
    {RowId(InputControl::lblPrompt), K::Label, 8, 10, 284, 16},
    {RowId(InputControl::edtValue), K::Edit, 8, 30, 284, 21, nullptr, 0, 0, 0, 255},
    {RowId(InputControl::btnOK), K::DefaultButton, 134, 62, 75, 23, "OK"},
    {RowId(InputControl::btnCancel), K::Button, 217, 62, 75, 23, "キャンセル"},
};
constexpr int kInputWidth = 300, kInputHeight = 93;

class InputBox : public Window {
public:
    bool Run(HWND owner, const std::string& caption, const std::string& prompt,
             std::string& text) {
        if (!RegisterWindowClass(kInputBoxClass, nullptr, nullptr,
                                 reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)))
            return false;
        int dpi = 96;
        const RECT place = CentredOnOwnerMonitor(owner, kInputWidth, kInputHeight, kDialogStyle,
                                                 kDialogExStyle, dpi);
        if (!CreateHandle(kDialogExStyle, kInputBoxClass, caption, kDialogStyle, place.left,
                          place.top, place.right - place.left, place.bottom - place.top, owner,
                          nullptr))
            return false;
        if (owner) {
            // Centred over the owner rather than the monitor, like a message box.
            RECT o{}, me{};
            ::GetWindowRect(owner, &o);
            ::GetWindowRect(Hwnd(), &me);
            const int w = me.right - me.left, h = me.bottom - me.top;
            ::SetWindowPos(Hwnd(), nullptr, o.left + ((o.right - o.left) - w) / 2,
                           o.top + ((o.bottom - o.top) - h) / 2, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        controls_.Create(kInputControls, sizeof(kInputControls) / sizeof(kInputControls[0]),
                         dpi_, fonts_.Get(FormFont(), dpi_));
        defaultButtonId_ = controls_.DefaultButtonId();
        HWND label = controls_.Get(InputControl::lblPrompt);
        SetControlText(label, prompt);
        edit_ = controls_.Get(InputControl::edtValue);
        SetControlText(edit_, text);
        const bool ok = RunModal(owner) == IDOK;
        if (ok) text = result_;
        return ok;
    }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_COMMAND: {
                const int id = LOWORD(wParam);
                if (id == RowId(InputControl::btnOK) || id == IDOK) {
                    result_ = GetControlText(edit_);
                    EndModal(IDOK);
                } else if (id == RowId(InputControl::btnCancel) || id == IDCANCEL) {
                    EndModal(IDCANCEL);
                }
                return 0;
            }
            case WM_CLOSE:
                EndModal(IDCANCEL);
                return 0;
            case WM_ACTIVATE:
                if (LOWORD(wParam) != WA_INACTIVE && edit_) {
                    ::SetFocus(edit_);
                    ::SendMessageW(edit_, EM_SETSEL, 0, -1);
                }
                return 0;
            case WM_DPICHANGED: {
                dpi_ = LOWORD(wParam);
                if (const auto* r = reinterpret_cast<const RECT*>(lParam))
                    ::SetWindowPos(Hwnd(), nullptr, r->left, r->top, r->right - r->left,
                                   r->bottom - r->top, SWP_NOZORDER | SWP_NOACTIVATE);
                controls_.Rescale(dpi_, fonts_.Get(FormFont(), dpi_));
                return 0;
            }
            default:
                break;
        }
        return Window::HandleMessage(message, wParam, lParam);
    }

private:
    ControlSet controls_{*this};
    FontCache fonts_;
    HWND edit_ = nullptr;
    std::string result_;
};

}  // namespace

bool ShowInputBox(HWND owner, const std::string& caption, const std::string& prompt,
                  std::string& text) {
    InputBox box;
    return box.Run(owner, caption, prompt, text);
}

}  // namespace quorlin
