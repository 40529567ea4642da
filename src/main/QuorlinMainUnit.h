// The main window's logic: every handler of the main window, on the port and a small view.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/QuorlinSettingsUnit.h"
#include "main/ClipboardKeeper.h"
#include "main/MainModel.h"
#include "main/QuorlinWebSearch.h"
#include "main/SendReport.h"
#include "main/SendSequence.h"
#include "port/OsPort.h"
#include "settings/QuorlinIniDataUnit.h"

namespace quorlin {

class ResponseCheck;

// What the logic needs from the real window. The Win32 layer implements it; tests use a fake.
class MainView {
public:
    virtual ~MainView() = default;
    virtual Wnd Handle() const = 0;
    // Render the model's state of one part into the real controls.
    virtual void Refresh(MainPart part) = 0;
    // Redraw the word box at once (UpdateWindow).
    virtual void RepaintWordBox() = 0;
    // Select the whole text of the word box and give it the keyboard focus.
    virtual void FocusWordBox() = 0;
    // Select the whole text of the word box without moving the focus.
    virtual void SelectWordBoxText() {}
    // Height in pixels of a one-line combo box with this font at the window's dpi.
    virtual int MeasureComboHeight(const FontSpec& font) = 0;
    // Pixels per inch of the monitor the window is on (96 = design size).
    virtual int Dpi() const = 0;
    virtual int ClientWidth() const = 0;
    // Resizes the window so that its client area gets this height (may call FormResize).
    virtual void SetClientHeight(int height) = 0;
    // The window's outer rectangle on the screen, and placing it.
    virtual Rect WindowRect() const = 0;
    virtual void SetWindowBounds(int left, int top, int width) = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsMinimized() const = 0;
    virtual void Restore() = 0;  // restores a minimised window
    virtual void Close() = 0;    // a close request, as the close box makes
    // A settings dialog owned by the main window, filled by the caller with SetIniData.
    virtual std::unique_ptr<SettingsDialogHost> CreateSettingsDialog() { return nullptr; }
    // The balloon beside the window: shows `text` (code page 932) for about four seconds,
    // never taking the focus or the foreground; an empty text hides it.
    virtual void ShowSendBalloon(const std::string& text) { (void)text; }
    // The result window of the last search (LastSendReport): opens it or brings it forward.
    virtual void ShowSendResults() {}
    // Refreshes the result window from LastSendReport when it is open.
    virtual void RefreshSendResults() {}
};

// Menu command ids of the fixed items.
enum class MainMenuId {
    AlwaysOnTop = 100,
    DetectClipboardChange,
    DicGrpRoot,
    IppatsuRoot,
    Google,
    Yourei,
    Onelook,
    EijiroEJ,
    EijiroJE,
    DictionaryCom,
    ThesaurusCom,
    SepUnderDicGrp,
    Settings,
    Help,
    About,
    Exit,
    SendResults,                // "送信結果...", below "設定..."
    WebSearchExtraFirst = 150,  // web searches added in the settings file: + (key - F7)
    GroupFirst = 200,  // generated group items: GroupFirst + row
};

// Hotkey identifiers.
enum class HotKeyId {
    Send = 1,
    Activate = 2,
    NextDic = 3,
    PrevDic = 4,
    ActivateAppFirst = 1000,
    ActivateAppLast = 2000,
};

// The number a menu item or a hotkey is registered with.
constexpr int IdOf(MainMenuId id) { return static_cast<int>(id); }
constexpr int IdOf(HotKeyId id) { return static_cast<int>(id); }

class TQuorlinMain {
public:
    TQuorlinMain(OsPort& port, MainView& view);
    ~TQuorlinMain();

    // --- Model of the controls --------------------------------------------------------
    std::string caption;
    ComboModel cmbWord;
    ControlModel btnSend;
    ComboModel cmbGroupName;
    std::vector<MenuItemModel> pmnPopupMenu;
    MenuItemModel* FindMenuItem(int id);
    MenuItemModel* FindMenuItem(MainMenuId id) { return FindMenuItem(IdOf(id)); }
    MenuItemModel* FindMenuItem(const std::string& name);

    // --- Form events ------------------------------------------------------------------
    void FormCreate();
    void FormActivate();
    void FormCloseQuery(bool& canClose);
    void FormDestroy();
    void FormResize() { LayoutControls(); }
    void LayoutControls();
    void SetStayOnTop(bool value);
    // WM_SIZING: keeps the proposed rectangle's top and bottom at the window's own, and its
    // width at least MinimumWidth (the dragged edge stops).
    void WMSizing(Rect& proposed);
    // The narrowest the window may be made: the word box keeps 64 pixels of the 96-dpi design
    // beside the button, at the window's dpi and font (also the minimum tracking width).
    int MinimumWidth() const;

    // --- Control events -----------------------------------------------------------------
    // The word box's text, in UTF-8.
    void WordTextChanged(const std::string& utf8) { cmbWord.text = utf8; }
    void btnSendClick();
    void cmbGroupNameClick(int itemIndex);
    // A click on a menu item or its shortcut; false when no item has this id.
    bool MenuCommand(int id);
    bool MenuCommand(MainMenuId id) { return MenuCommand(IdOf(id)); }

    // --- Menu handlers ------------------------------------------------------------------
    void mniAlwaysOnTopClick();
    void mniDetectClipboardChangeClick();
    void mniHelpClick();
    void About1Click();
    void Exit1Click();
    void mniIppatsuClick(const std::string& itemName);
    void GroupMenuItemClick(int row);
    void mnuSettingsClick();
    void mniSendResultsClick();

    // --- Triggers -----------------------------------------------------------------------
    void BuildGroupList();
    void SelectGroup(int row);
    void RegisterHotKeys();
    void UnregisterHotKeys();
    void WMHotKey(int id);
    void WMHotKey(HotKeyId id) { WMHotKey(IdOf(id)); }
    void WMDrawClipboard();
    void WMChangeCBChain(Wnd removed, Wnd next);
    void WMForwardCommandLine(std::uintptr_t wParam, std::intptr_t lParam);
    // A search queued while another one ran (posted WM_PENDINGSEARCH).
    void WMPendingSearch();
    // A close request that arrives while a search runs waits for its end: true when it was
    // put off (the window is asked to close again once the search has ended).
    bool DeferClose();
    // A search is running: from its start delay to its end.
    bool IsSearching() const { return FSearching; }

    // --- State ------------------------------------------------------------------------
    // What the last search's destinations received.
    const SendReport& LastSendReport() const { return FLastReport; }
    TQuorlinIniData& IniData() { return *FIniData; }
    Wnd FNextClipViewer = 0;
    bool FClipboardTriggered = false;
    bool FActivated = false;
    std::vector<std::string> FGroupNumbers;

    // The help page beside the executable (its name with ".html"), a UTF-8 path.
    std::string HelpFileName() const;
    // Whether a window brought forward also gets a click on its caption: without the win.ini
    // compatibility entry on Windows 98/Me, or on Windows 2000. The entry as it was at start-up
    // counts; a change in the settings takes effect from the next start.
    bool ClicksCaption();

private:
    void ApplyFonts();
    void BuildMenu();
    // The web searches with the settings file's [WebSearch] lines, and their menu items.
    void LoadWebServices();
    void SetTitleFromSelection();
    bool IsMenuChecked(MainMenuId id);
    void SetMenuChecked(MainMenuId id, bool checked);
    void SetWordText(const std::string& text, bool repaint);
    // The clipboard's text into the word box and a search, errors dropped (watch, send hotkey).
    void SearchClipboardText();
    void BringForward(ResponseCheck& answers, Wnd wnd);
    // Runs the send sequence with FSearching set and keeps its report (btnSendClick).
    void SendToDestinations();
    // A search for `word` to run after the one that is running, in the order they came.
    void QueueSearch(const std::string& word, bool clipboardTriggered);
    void StepDictionary(bool next);
    void ActivateApplication(int index);
    int GroupRowByName(const std::string& name) const;
    int Scale(int designPixels) const;

    OsPort& FPort;
    MainView& FView;
    std::unique_ptr<TQuorlinIniData> FIniData;
    std::vector<WebService> FWebServices;  // the web search items, in menu order
    std::uint8_t FCompati95AtStart = 2;

    // While a search waits, the window answers messages that other threads send it (Sleep of
    // the port), among them the clipboard watch's notification; a search asked for meanwhile
    // is queued here and runs after the running one, as a trigger posted meanwhile does.
    struct PendingSearch {
        std::string word;
        bool clipboardTriggered = false;
    };
    bool FSearching = false;
    std::deque<PendingSearch> FPendingSearches;
    int FPendingReposts = 0;  // WM_PENDINGSEARCH messages that arrived while a search ran
    bool FCloseDeferred = false;
    SendReport FLastReport;
    MarkerRecord FMarkers;  // the send sequence's, from one search to the next
    // The clipboard's contents before a typed search's word, put back after it; and whether
    // this search does that (RestoreClipboard on, the clipboard watch off).
    ClipboardKeeper FClipboardKeeper{FPort};
    bool RestoresClipboard();
};

}  // namespace quorlin
