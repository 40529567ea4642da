#pragma once

#include "gui/Window.h"

namespace quorlin {

// The outline drawn around the window under the star while dragging: a top-level frame
// that the mouse and WindowFromPoint go through.
class DragOutline : public Window {
public:
    void Show(const RECT& screenRect, int dpi);
    void Hide();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace quorlin
