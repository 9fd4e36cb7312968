/*
 * Holds the program's pictures from the Qt resource bundle. Icons and the cursor are built once in
 * the constructor and looked up by image-list number or by layout picture. The logo and banner are
 * decoded again on each call, at the size asked for.
 */
#include "ui/qt/Pictures.h"

#include <QGuiApplication>
#include <QImageReader>

#include "ui/UiPort.h"


// The resources live in a static library: pull them in by name.
static void InitPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace stayvo {

namespace {

QIcon Icon(std::initializer_list<const char*> files) {
  QIcon icon;
  // Each file adds one size to the icon; when the icon is drawn, QIcon picks the size that fits
  // best.
  for (const char* file : files) icon.addFile(QString(":/pictures/") + file);
  return icon;
}

}  // namespace

Pictures::Pictures() {
  // Must run before any ":/pictures" path is read, since the resources sit in a static library.
  InitPictureResources();
  green_ = Icon({"traffic-green-16.png", "traffic-green.png"});
  red_ = Icon({"traffic-red-16.png", "traffic-red.png"});
  // The window icon reuses the green light's small sizes and adds larger ones.
  programIcon_ = Icon({"traffic-green-16.png", "traffic-green.png", "stayvo-48.png",
                       "stayvo-64.png", "stayvo-128.png"});
  exit_ = Icon({"btn-exit.png"});
  hide_ = Icon({"btn-hide.png"});
  info_ = Icon({"btn-info.png"});
  help_ = Icon({"btn-help.png"});
  // The pointer's hot spot is at pixel (1, 1) of the picture.
  mouseCursor_ = QCursor(QPixmap(":/pictures/hand-cursor.png"), 1, 1);
}

QIcon Pictures::ImageListIcon(int picture) const {
  switch (picture) {
    case kWindowIconPicture: return programIcon_;
    case kTrayOnPicture: return green_;
    case kTrayOffPicture: return red_;
    // 0 and any unknown number give a null icon.
    default: return {};
  }
}

QIcon Pictures::ButtonIcon(const WindowLayout& layout, int index) const {
  // Buttons form the control array "Btn"; an index the layout lacks gives a null icon.
  const ControlSpec* button = FindControl(layout, "Btn", index);
  return button ? LayoutIcon(button->picture) : QIcon();
}

QIcon Pictures::LayoutIcon(LayoutPicture picture) const {
  switch (picture) {
    case LayoutPicture::kExitButton: return exit_;
    case LayoutPicture::kHideButton: return hide_;
    case LayoutPicture::kInfoButton: return info_;
    case LayoutPicture::kHelpButton: return help_;
    default: return {};
  }
}

QPixmap Pictures::LayoutPixmap(LayoutPicture picture, QSize box) {
  const char* file = picture == LayoutPicture::kLogo     ? ":/pictures/logo.jpg"
                     : picture == LayoutPicture::kBanner ? ":/pictures/banner.jpg"
                                                         : nullptr;
  if (!file || box.isEmpty()) return {};
  // The image is decoded at the box times the device pixel ratio and then tagged with that ratio.
  // A 100×50 box at ratio 2 decodes to 200×100 and draws at 100×50 logical pixels.
  const qreal ratio = qGuiApp->devicePixelRatio();
  QImageReader reader(file);
  reader.setScaledSize(box * ratio);
  QPixmap pixmap = QPixmap::fromImage(reader.read());
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

}  // namespace stayvo
