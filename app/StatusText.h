// The text of the main frame's status bar message pane.
#pragma once

#include <string>

// Shows text in the message pane of the main window's status bar; nothing when the main window
// is not a frame (no window yet, or a test's stand-in).
void ShowStatus(const std::string& text);
