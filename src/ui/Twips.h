#pragma once
// Twips, 1440 to the inch: the unit the program places its info dialog and
// measures the screen in. Both front ends turn twips into pixels here.
#include <cmath>

#include "ui/ControlLayout.h"
#include "util/SystemPorts.h"

namespace stayvo {

inline constexpr double kTwipsPerInch = 1440.0;
// What a screen that reports no resolution is taken to have.
inline constexpr double kFallbackDotsPerInch = 96.0;

constexpr double TwipsPerPixel(double dotsPerInch) {
  return kTwipsPerInch / (dotsPerInch > 0 ? dotsPerInch : kFallbackDotsPerInch);
}

// The screen as the core measures it, from its resolution and size in pixels.
constexpr ScreenMetrics ScreenInTwips(double dotsPerInchX, double dotsPerInchY, int widthPixels,
                                      int heightPixels) {
  ScreenMetrics screen;
  screen.twipsPerPixelX = TwipsPerPixel(dotsPerInchX);
  screen.twipsPerPixelY = TwipsPerPixel(dotsPerInchY);
  screen.widthTwips = widthPixels * screen.twipsPerPixelX;
  screen.heightTwips = heightPixels * screen.twipsPerPixelY;
  return screen;
}

inline int TwipsToPixelsX(const ScreenMetrics& screen, double twips) {
  return static_cast<int>(std::lround(twips / screen.twipsPerPixelX));
}
inline int TwipsToPixelsY(const ScreenMetrics& screen, double twips) {
  return static_cast<int>(std::lround(twips / screen.twipsPerPixelY));
}

// A box given in twips, in pixels: its edges are rounded, not its size, so
// boxes that touch in twips still touch on the screen.
inline LayoutRect TwipsToPixels(const ScreenMetrics& screen, const LayoutRect& twips) {
  const int left = TwipsToPixelsX(screen, twips.left);
  const int top = TwipsToPixelsY(screen, twips.top);
  return {left, top, TwipsToPixelsX(screen, twips.Right()) - left,
          TwipsToPixelsY(screen, twips.Bottom()) - top};
}

}  // namespace stayvo
