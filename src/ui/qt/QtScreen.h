#pragma once
// The primary screen as the core measures it, in twips (see ui/Twips.h).
#include "util/SystemPorts.h"

namespace stayvo {

ScreenMetrics QtScreenMetrics();
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);

}  // namespace stayvo
