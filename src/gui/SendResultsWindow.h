// The result window "クォーリン - 送信結果": what each destination of the last search received,
// one row per destination (辞書, 結果, 時間 (ms)). Owned by the main window, not modal; Esc or
// the close box closes it, and it opens again where it was.
#pragma once

#include <string>

#include "gui/Controls.h"
#include "gui/Window.h"
#include "main/SendReport.h"

namespace quorlin {

class SendResultsWindow : public Window {
public:
    SendResultsWindow() : controls_(*this) {}

    // Opens the window owned by `owner` (the first time beside it) or brings it forward,
    // showing `report`.
    void Open(HWND owner, const SendReport& report);
    // Shows `report` when the window is open.
    void Refresh(const SendReport& report);
    bool IsOpen() const;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool HandleControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    bool EnsureHandle(HWND owner);
    void Show(const SendReport& report);
    void FitList();
    void FitColumns();
    void GrowToColumns();  // a wider window when the columns need it
    void PaintEmptyList(HWND list);
    void OnDpiChanged(int dpi, const RECT* suggested);

    ControlSet controls_;
    FontCache fonts_;
    HWND list_ = nullptr;
    std::wstring emptyText_;  // shown in the list while it has no rows
};

}  // namespace quorlin
