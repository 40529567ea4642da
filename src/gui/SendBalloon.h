// The balloon beside the main window that names the dictionaries a search did not reach: a
// popup that never takes the focus or the foreground, gone after a few seconds, on a click on
// it or on the main window, and when the next search starts.
#pragma once

#include <string>
#include <vector>

#include "gui/Window.h"

namespace quorlin {

class SendBalloon : public Window {
public:
    SendBalloon() = default;
    ~SendBalloon() override;

    // Shows `text` (code page 932) beside `anchor`, which owns the balloon, for about four
    // seconds; an empty text hides it. The text is also the balloon's window text.
    void Show(HWND anchor, const std::string& text);
    void Hide();
    bool Shown() const;
    // Places the shown balloon beside its anchor again (the anchor moved or changed its dpi).
    void FollowAnchor();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool EnsureHandle(HWND anchor);
    void Layout();
    HRGN ShapeRegion() const;
    void Paint();
    void DropFonts();

    HWND anchor_ = nullptr;
    std::wstring text_;
    std::vector<std::wstring> lines_;
    FontCache fonts_;
    HFONT bodyFont_ = nullptr;   // from fonts_
    HFONT titleFont_ = nullptr;  // the body font in bold, owned here
    int fontDpi_ = 0;
    // Layout at the current dpi, in pixels of the balloon's window.
    int width_ = 0, height_ = 0;
    int tail_ = 0;         // height of the tail
    int tailX_ = 0;        // left end of the tail's base
    bool tailUp_ = true;   // the balloon stands below the anchor, its tail pointing up
    int lineHeight_ = 0;
};

}  // namespace quorlin
