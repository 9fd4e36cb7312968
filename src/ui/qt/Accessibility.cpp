/*
 * Shapes what screen readers see of Stayvo's windows. A factory given to QAccessible returns
 * ShownChildrenOnly for every EtchedFrame, as a grouping, and for top-level windows that carry the
 * marker property, so their child lists skip hidden widgets; for other widgets it returns nullptr
 * and Qt's own interfaces apply. NameForScreenReaders fills empty accessible names from tool tips
 * and frame captions.
 */
#include "ui/qt/Accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QLabel>
#include <QWidget>

#include "ui/qt/Widgets.h"

namespace stayvo {

namespace {

// Set by ListShownControlsOnly and read by the factory when it builds the window's interface.
constexpr char kShownControlsOnly[] = "stayvoShownControlsOnly";

// Qt lists hidden child widgets too; a screen reader would then read out
// controls nobody can see.
class ShownChildrenOnly : public QAccessibleWidget {
 public:
  using QAccessibleWidget::QAccessibleWidget;

  // childCount, child and indexOfChild all use the same Shown list, so their indices agree; hiding
  // a child shifts the index of each child after it.
  int childCount() const override { return static_cast<int>(Shown().size()); }

  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> shown = Shown();
    if (index < 0 || index >= shown.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(shown[index]);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    // Null and non-widget children get -1, the not-found answer.
    if (!child || !child->object() || !child->object()->isWidgetType()) return -1;
    return static_cast<int>(Shown().indexOf(static_cast<QWidget*>(child->object())));
  }

 private:
  QList<QWidget*> Shown() const {
    QList<QWidget*> shown;
    for (QObject* object : widget()->children()) {
      auto* child = qobject_cast<QWidget*>(object);
      // isHidden rather than !isVisible, so the children of a window not yet shown still count;
      // separate windows parented here are left out.
      if (child && !child->isWindow() && !child->isHidden()) shown.append(child);
    }
    return shown;
  }
};

QAccessibleInterface* StayvoInterface(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (dynamic_cast<EtchedFrame*>(widget)) {
    return new ShownChildrenOnly(widget, QAccessible::Grouping);
  }
  if (widget->isWindow() && widget->property(kShownControlsOnly).toBool()) {
    return new ShownChildrenOnly(widget, QAccessible::Window);
  }
  // nullptr lets Qt build its usual interface.
  return nullptr;
}

// "&&" stands for a literal ampersand and is parked as \x01 while the access-key marks go: "Save
// && &Quit" becomes "Save & Quit".
QString WithoutAccessKey(QString text) {
  return text.replace(QLatin1String("&&"), QLatin1String("\x01"))
      .remove('&')
      .replace('\x01', '&');
}

}  // namespace

void InstallAccessibility() { QAccessible::installFactory(StayvoInterface); }

void NameForScreenReaders(QWidget& window) {
  for (QWidget* control : window.findChildren<QWidget*>()) {
    // A name already set is kept.
    if (!control->accessibleName().isEmpty()) continue;
    const auto* button = qobject_cast<QAbstractButton*>(control);
    const auto* label = qobject_cast<QLabel*>(control);
    const bool pictureOnly =
        (button && button->text().isEmpty()) || (label && label->text().isEmpty() && !label->pixmap().isNull());
    if (pictureOnly && !control->toolTip().isEmpty()) {
      control->setAccessibleName(control->toolTip());
    }
    auto* frame = dynamic_cast<EtchedFrame*>(control);
    if (!frame) continue;
    if (!frame->Caption().isEmpty()) {
      frame->setAccessibleName(frame->Caption());
      continue;
    }
    // A check box on the frame's top line is its caption.
    for (const QCheckBox* box : frame->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly)) {
      if (box->y() == 0) frame->setAccessibleName(WithoutAccessKey(box->text()));
    }
  }
}

void ListShownControlsOnly(QWidget& window) { window.setProperty(kShownControlsOnly, true); }

}  // namespace stayvo
