#pragma once
// The look of Stayvo's windows.

namespace stayvo {

// The windows are laid out in fixed boxes, so they need a style whose
// metrics are known: Fusion, whatever the desktop's theme or
// QT_STYLE_OVERRIDE asks for. The colours stay the desktop's (dark and
// high-contrast themes included). Call once, right after QApplication exists.
void UseFixedMetricsStyle();

}  // namespace stayvo
