#pragma once
// What Qt cannot say to an X11 window manager by itself.
#include <string>

class QWidget;

namespace stayvo {

// Keeps a top-level window out of the task bar and the pager. The window
// manager drops the state when the window is hidden, so call it before every
// show. Does nothing on other platforms.
void KeepOutOfTaskbar(QWidget& window);

// True when a display the toolkit can use is there. Prefers X11 (XWayland
// included) when it opens, since only there the program can place its windows
// and keep them out of the task bar. Must run before QApplication exists.
bool ChooseDisplay(std::string& problem);

}  // namespace stayvo
