#pragma once
// What screen readers learn about Stayvo's windows beyond what Qt tells them.
class QWidget;

namespace stayvo {

// Installs our accessible interfaces: frames are groups named by their
// caption, and the options window lists only the controls that are shown
// (its partner banner stays hidden). Call once, after QApplication exists.
void InstallAccessibility();

// Names the window's controls that show only a picture by their tool tip,
// and a frame without a caption by the check box that stands in for it.
void NameForScreenReaders(QWidget& window);

// Screen readers learn only of the window's shown controls.
void ListShownControlsOnly(QWidget& window);

}  // namespace stayvo
