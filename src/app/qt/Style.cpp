#include "app/qt/Style.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace stayvo {

void UseFixedMetricsStyle() {
  // The desktop's palette comes from its platform theme or, failing that,
  // from the style it chose: make that style first, then keep its colours.
  QApplication::style();
  const QPalette desktop = QApplication::palette();
  // Every colour set explicitly: a palette with nothing set would be taken
  // as "back to the style's own colours".
  QPalette kept;
  for (int group = 0; group < QPalette::NColorGroups; ++group) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const auto g = static_cast<QPalette::ColorGroup>(group);
      const auto r = static_cast<QPalette::ColorRole>(role);
      kept.setBrush(g, r, desktop.brush(g, r));
    }
  }
  if (QStyle* fusion = QStyleFactory::create("Fusion")) {
    QApplication::setStyle(fusion);
    QApplication::setPalette(kept);
  }
}

}  // namespace stayvo
