// The main window "TQuorlinMain": the real window and controls behind the logic TQuorlinMain.
// It renders the logic's model on Refresh and reports the window's events to the logic.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/Controls.h"
#include "gui/PopupMenu.h"
#include "gui/SendBalloon.h"
#include "gui/SendResultsWindow.h"
#include "gui/Window.h"
#include "main/QuorlinMainUnit.h"

namespace quorlin {

class MainWindow : public Window, public MainView {
public:
    explicit MainWindow(OsPort& port);
    ~MainWindow() override;

    // Creates the window and its controls, runs FormCreate, then shows the window.
    bool Create(int showCommand);

    HACCEL Accelerators() override { return accelerators_.Get(); }

    // --- MainView ---------------------------------------------------------------------
    Wnd Handle() const override;
    void Refresh(MainPart part) override;
    void RepaintWordBox() override;
    void FocusWordBox() override;
    void SelectWordBoxText() override;
    int MeasureComboHeight(const FontSpec& font) override;
    int Dpi() const override { return dpi_; }
    int ClientWidth() const override;
    void SetClientHeight(int height) override;
    Rect WindowRect() const override;
    void SetWindowBounds(int left, int top, int width) override;
    bool IsVisible() const override;
    bool IsMinimized() const override;
    void Restore() override;
    void Close() override;
    std::unique_ptr<SettingsDialogHost> CreateSettingsDialog() override;
    void ShowSendBalloon(const std::string& text) override;
    void ShowSendResults() override;
    void RefreshSendResults() override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool HandleControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    // Events reach the logic from FormCreate on until the window is destroyed.
    bool Live() const { return logic_ && ready_ && !destroyed_; }
    void Activate();  // FormActivate, noting an activation while the window is hidden
    void OnCommand(WPARAM wParam, LPARAM lParam);
    void OnDpiChanged(int dpi, const RECT* suggested);
    void ShowPopupMenu(LPARAM screenPoint);
    void SyncWordText();
    HFONT FontOf(const ControlModel& model);  // the model's font, or the form's
    HWND MeasureCombo();

    OsPort& port_;
    std::unique_ptr<TQuorlinMain> logic_;
    ControlSet controls_;
    FontCache fonts_;
    AcceleratorTable accelerators_;
    SendBalloon balloon_;
    SendResultsWindow results_;
    HWND word_ = nullptr;
    HWND send_ = nullptr;
    HWND group_ = nullptr;
    HWND measure_ = nullptr;  // hidden combo box for MeasureComboHeight, made on first need
    ComboPlace wordPlace_;
    ComboPlace groupPlace_;
    std::vector<std::string> wordItems_;
    std::vector<std::string> groupItems_;
    bool ready_ = false;
    bool destroyed_ = false;
    bool refreshing_ = false;
    bool missedActivation_ = false;
    bool placed_ = false;  // SetWindowBounds has placed the window once
};

}  // namespace quorlin
