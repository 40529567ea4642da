// The settings dialog "クォーリンの設定": the real window and controls behind the logic
// TQuorlinSettings. It creates the seven pages' controls from one table, renders the logic's
// control model on Refresh and reports the user's actions to the logic's event methods.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/QuorlinSettingsUnit.h"
#include "gui/Controls.h"
#include "gui/DragOutline.h"
#include "gui/KeyCaptureHook.h"
#include "gui/PopupMenu.h"
#include "gui/Window.h"
// RowId(SettingsControl): ControlSet::Get finds the settings controls by their window ids only
// where this overload is declared, in every file that uses the dialog.
#include "gui/pages/SettingsPageRows.h"

namespace quorlin {

class SettingsDialog : public Window, public SettingsView, public SettingsDialogHost {
public:
    // Creates the dialog (hidden) owned by `owner`, on the owner's monitor, and its logic.
    SettingsDialog(OsPort& port, HWND owner);
    ~SettingsDialog() override;

    // --- SettingsDialogHost -----------------------------------------------------------
    TQuorlinSettings& Dialog() override { return *logic_; }
    bool ShowModal() override;

    // --- SettingsView -----------------------------------------------------------------
    Wnd Handle() const override;
    void Refresh(SettingsControl control) override;
    bool InputQuery(const std::string& caption, const std::string& prompt,
                    std::string& text) override;
    std::vector<std::string> ScreenFontNames() override;
    void SetDragState(bool dragging) override;
    void CapturePanel(SettingsControl panel, bool capture) override;
    void ShowDragOutline(const Rect& screenRect) override;
    Point ClientToScreen(SettingsControl control, Point clientPoint) override;
    void FocusControl(SettingsControl control, bool caretAtEnd) override;

    HACCEL Accelerators() override { return accelerators_.Get(); }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool HandleControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    bool Live() const { return logic_ != nullptr && !closing_; }
    HWND Control(SettingsControl c) const { return controls_.Get(c); }
    bool ControlOf(HWND hwnd, SettingsControl& c) const;
    ControlKind KindOf(SettingsControl c) const;
    // The dpi-dependent sizes at dpi_, and with `rescale` the fonts and places of the controls.
    void ApplyDpi(bool rescale);
    void FitPages();  // the sheets fill the tab control's display area
    void ShowPage(int index);
    void SwitchPage(int index);  // as the user does: the model, the page, PageControl1Change
    void StepPage(int delta);
    void OnCommand(WPARAM wParam, LPARAM lParam);
    void OnNotify(const NMHDR& header);
    void RequestClose(bool ok);
    void EndDrag();  // no capture, default cursor, no outline
    void CloseImeOf(HWND control);
    // Panels with an inner bevel: the star's area and the cover of group 0's list.
    static PanelBevel InnerBevelOf(SettingsControl c);
    // A key event of a capture edit, from the edit's own messages or from the hook.
    void ReportCapturedKey(SettingsControl c, const CapturedKey& key);

    OsPort& port_;
    HWND owner_ = nullptr;
    std::unique_ptr<TQuorlinSettings> logic_;
    ControlSet controls_;
    FontCache fonts_;
    AcceleratorTable accelerators_;
    DragOutline outline_;
    // In place while a capture edit has the focus: the keys of a combination another program
    // holds reach the edit.
    KeyCaptureHook captureHook_;
    HFONT arrowFont_ = nullptr;  // the ▲ / ▼ captions: the form's face, 7 pixels at 96 dpi
    HCURSOR dragCursor_ = nullptr;
    HWND lastFocus_ = nullptr;
    std::array<std::vector<std::string>, kSettingsControlCount> shownItems_{};
    bool refreshing_ = false;
    bool releasingCapture_ = false;
    bool dragging_ = false;
    bool closing_ = false;
};

}  // namespace quorlin
