#pragma once
// The screen as the core measures it: twips, 1440 to the inch, converted
// with the screen's real dpi (15 twips a pixel at 96 dpi).
#include "util/SystemPorts.h"

namespace stayvo {

ScreenMetrics QtScreenMetrics();
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);

}  // namespace stayvo
