/*
 * Measures Qt's primary screen in twips from its logical resolution and its size in pixels; with
 * no screen the result is a default ScreenMetrics.
 */
#include "ui/qt/QtScreen.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/Twips.h"

namespace stayvo {

ScreenMetrics QtScreenMetrics() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return ScreenMetrics{};
  return ScreenInTwips(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY(),
                       screen->geometry().width(), screen->geometry().height());
}

// Each call measures the screen again.
int TwipsToPixelsX(double twips) { return stayvo::TwipsToPixelsX(QtScreenMetrics(), twips); }

int TwipsToPixelsY(double twips) { return stayvo::TwipsToPixelsY(QtScreenMetrics(), twips); }

}  // namespace stayvo
