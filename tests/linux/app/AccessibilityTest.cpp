// What a screen reader is told about the windows, read through Qt's own
// accessibility interfaces (the AT-SPI end is tests/linux/e2e/accessibility.sh).
#include <gtest/gtest.h>

#include <QAccessible>

#include "ViewFixture.h"

namespace stayvo::testing {
namespace {

QAccessibleInterface* Accessible(QWidget* widget) {
  return QAccessible::queryAccessibleInterface(widget);
}

QString NameOf(QWidget* widget) { return Accessible(widget)->text(QAccessible::Name); }

QStringList ChildNames(QAccessibleInterface* parent) {
  QStringList names;
  for (int i = 0; i < parent->childCount(); ++i) names << parent->child(i)->object()->objectName();
  return names;
}

TEST(AccessibilityTest, ControlsAreNamedAsTheyAreShown) {
  ViewFixture f;
  f.LoadAndShow();
  const struct {
    const char* control;
    const char* name;
  } kNames[] = {
      {"Btn0", "Beenden"},
      {"Btn3", "Fenster schließen"},
      {"Btn5", "Info"},
      {"Btn10", "Hilfe"},
      {"Image1", "Klicken Sie hier, um noch mehr interessante Quorva-Programme kennenzulernen ..."},
      {"Frame1", "Optionen"},
      {"Frame2", "Timer aktiv"},
      {"DoPinkChk", "Timer aktiv"},
      {"AutoStartChk", "Soll das Tool automatisch aufgerufen werden?"},
  };
  for (const auto& c : kNames) {
    EXPECT_EQ(NameOf(f.Control(c.control)), QString::fromUtf8(c.name)) << c.control;
  }
  EXPECT_EQ(Accessible(f.Control("Frame1"))->role(), QAccessible::Grouping);
  EXPECT_EQ(Accessible(f.Control("Frame2"))->role(), QAccessible::Grouping);
}

TEST(AccessibilityTest, TheIntervalListIsLabelledByTheQuestionAndItsFormat) {
  ViewFixture f;
  f.LoadAndShow();
  QStringList labels;
  for (const auto& [label, relation] :
       Accessible(f.Control("IntervalList"))->relations(QAccessible::Label)) {
    labels << label->object()->objectName();
  }
  labels.sort();
  EXPECT_EQ(labels, (QStringList{"Label1", "Label2"}));
}

TEST(AccessibilityTest, TheHiddenBannerIsNotExposed) {
  ViewFixture f;
  f.LoadAndShow();
  QAccessibleInterface* window = Accessible(f.window);
  const QStringList children = ChildNames(window);
  EXPECT_FALSE(children.contains("Image2")) << children.join(' ').toStdString();
  EXPECT_TRUE(children.contains("Image1"));
  EXPECT_TRUE(children.contains("Frame2"));
  for (int i = 0; i < window->childCount(); ++i) {
    EXPECT_EQ(window->indexOfChild(window->child(i)), i);
  }
  EXPECT_EQ(window->indexOfChild(Accessible(f.Control("Image2"))), -1);
  // Inside a frame its controls are listed.
  EXPECT_TRUE(ChildNames(Accessible(f.Control("Frame2"))).contains("IntervalList"));
}

TEST(AccessibilityTest, TheInfoDialogsLogoIsNamedByItsToolTip) {
  ViewFixture f;
  f.app.Load();
  f.app.OnButtonClick(kInfoButton);
  QWidget* logo = f.infoView.Dialog()->findChild<QWidget*>("Image1");
  EXPECT_EQ(NameOf(logo), logo->toolTip());
  EXPECT_EQ(NameOf(f.infoView.Dialog()->findChild<QWidget*>("Btn3")), "Fenster schliessen");
}

}  // namespace
}  // namespace stayvo::testing
