#pragma once

#include <string>

#include "gui/Window.h"

namespace quorlin {

// The program's own input box: a caption, a prompt, an edit of at most 255 characters holding
// the text (all selected), OK and キャンセル; modal over `owner`, at the owner's dpi.
bool ShowInputBox(HWND owner, const std::string& caption, const std::string& prompt,
                  std::string& text);

}  // namespace quorlin
