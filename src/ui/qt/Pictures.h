#pragma once
// The program's pictures, built into the binary from resources/.
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSize>

#include "ui/ControlLayout.h"

namespace stayvo {

class Pictures {
 public:
  Pictures();

  // A picture of the image list, numbered from 1: 1 window icon, 2 tray
  // icon while auto-ping is on, 3 while it is off. Null for other numbers.
  QIcon ImageListIcon(int picture) const;
  // The picture of the layout's button with this index.
  QIcon ButtonIcon(const WindowLayout& layout, int index) const;
  // The pictures the window layouts name: the buttons' as icons, the logo
  // and the banner as pixmaps decoded at the size of their box (the tall
  // JPEGs at full size would cost some 2 MB for the program's whole life);
  // null for any other.
  QIcon LayoutIcon(LayoutPicture picture) const;
  static QPixmap LayoutPixmap(LayoutPicture picture, QSize box);
  // The info dialog's own window icon.
  QIcon InfoIcon() const { return programIcon_; }
  // The small computer mouse shown over the logo and the banner.
  QCursor MouseCursor() const { return mouseCursor_; }

 private:
  QIcon green_;
  QIcon red_;
  QIcon programIcon_;
  QIcon exit_, hide_, info_, help_;
  QCursor mouseCursor_;
};

}  // namespace stayvo
