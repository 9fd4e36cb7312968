#include "ui/qt/QtScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace stayvo {

namespace {

constexpr double kTwipsPerInch = 1440.0;

double TwipsPerPixel(double dotsPerInch) {
  return dotsPerInch > 0 ? kTwipsPerInch / dotsPerInch : 15.0;
}

}  // namespace

ScreenMetrics QtScreenMetrics() {
  ScreenMetrics metrics;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return metrics;
  metrics.twipsPerPixelX = TwipsPerPixel(screen->logicalDotsPerInchX());
  metrics.twipsPerPixelY = TwipsPerPixel(screen->logicalDotsPerInchY());
  metrics.widthTwips = screen->geometry().width() * metrics.twipsPerPixelX;
  metrics.heightTwips = screen->geometry().height() * metrics.twipsPerPixelY;
  return metrics;
}

int TwipsToPixelsX(double twips) {
  return static_cast<int>(std::lround(twips / QtScreenMetrics().twipsPerPixelX));
}

int TwipsToPixelsY(double twips) {
  return static_cast<int>(std::lround(twips / QtScreenMetrics().twipsPerPixelY));
}

}  // namespace stayvo
