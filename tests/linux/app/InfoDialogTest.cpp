/*
 * Checks the dialog that the Info button opens. It checks the window's properties, each control's
 * box converted from twips, the texts, the font and the tab order. It then checks that the buttons
 * and the logo hand their targets to the fake shell, that the close button or the close box
 * unloads the dialog, and that an exit request waits until the dialog closes. Every test first
 * loads the shell and clicks kInfoButton, because only then does f.infoView.Dialog() return a
 * dialog.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "ViewFixture.h"
#include "ui/qt/QtScreen.h"

namespace stayvo::testing {
namespace {

// One expected control: its object name, its box in twips, and its button text, or nullptr for
// controls that are not buttons and have no text to compare.
struct InfoControl {
  const char* name;
  double left, top, width, height;  // twips
  const char* text;
};

const InfoControl kInfoControls[] = {
    {"Image1", 90, 120, 915, 6135, nullptr},
    {"Label0", 1140, 120, 8115, 5415, nullptr},
    {"Btn1", 1140, 5700, 2655, 555, "Auf Quorva nach neuer &Version dieser Software suchen"},
    {"Btn0", 6480, 5700, 1575, 555, "&E-Mail an Quorva schreiben"},
    {"Btn3", 8190, 5700, 1125, 555, "&Fenster schliessen"},
};

// Both corners are converted and then subtracted, so the size comes from rounding the far edge,
// not the size itself. Controls that share an edge in twips therefore share it in pixels. Example:
// Image1 at left 90 and width 915 gives x = TwipsToPixelsX(90) and width = TwipsToPixelsX(1005) -
// x.
QRect InPixels(double left, double top, double width, double height) {
  const int x = TwipsToPixelsX(left), y = TwipsToPixelsY(top);
  return {x, y, TwipsToPixelsX(left + width) - x, TwipsToPixelsY(top + height) - y};
}

TEST(InfoDialogViewTest, LaidOutFromTwipsWithCaptionTextAndButtons) {
  ViewFixture f;
  f.app.Load();
  f.app.OnButtonClick(kInfoButton);
  QDialog* dialog = f.infoView.Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  // No parent and not modal: the dialog is its own top-level window and does not block the options
  // window.
  EXPECT_EQ(dialog->parent(), nullptr);
  EXPECT_FALSE(dialog->isModal());
  EXPECT_EQ(dialog->windowTitle(), "Info über Stayvo");
  EXPECT_FALSE(dialog->windowIcon().isNull());
  // The whole dialog is 9390 by 6360 twips, converted per axis in the same way as the controls.
  EXPECT_EQ(dialog->size(), QSize(TwipsToPixelsX(9390), TwipsToPixelsY(6360)));
  EXPECT_FALSE(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

  for (const InfoControl& c : kInfoControls) {
    SCOPED_TRACE(c.name);
    QWidget* control = dialog->findChild<QWidget*>(c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), InPixels(c.left, c.top, c.width, c.height));
    if (c.text) {
      // Only rows with a text are buttons, so the cast is applied only to those.
      EXPECT_EQ(qobject_cast<QAbstractButton*>(control)->text(), QString::fromUtf8(c.text));
    }
  }
  auto* logo = dialog->findChild<QLabel*>("Image1");
  EXPECT_EQ(logo->cursor().shape(), Qt::BitmapCursor);
  // The pixmap's device-independent size equals the label's size, so it is drawn at device
  // resolution but takes up exactly the label's box.
  EXPECT_EQ(logo->pixmap().deviceIndependentSize().toSize(), logo->size());
  EXPECT_EQ(logo->toolTip(),
            "Klicken Sie hier, um noch mehr interessante Quorva-Programme kennenzulernen ...");
  EXPECT_EQ(dialog->findChild<QWidget*>("Line1")->y(), TwipsToPixelsY(5580));

  // Line breaks arrive as CR and are shown as breaks.
  auto* label = dialog->findChild<QLabel*>("Label0");
  // No CR may reach the label; the breaks must come through as '\n', as the startsWith check below
  // expects.
  EXPECT_FALSE(label->text().contains('\r'));
  EXPECT_TRUE(label->text().startsWith("Stayvo (V1.0) \u2013 Hält Ihre Internetverbindung stabil ...\n\n"));
  // Either check is accepted, because the family may be stored as one name or as a list of
  // families.
  EXPECT_TRUE(label->font().family() == "Arial" || label->font().families().contains("Arial"));
  EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 9.75);

  // Tab order: update search, e-mail, close.
  QWidget* first = dialog->findChild<QWidget*>("Btn1");
  // The focus chain runs Btn1, Btn0, Btn3, which is the order in the table's comment, not the
  // order of the table rows.
  EXPECT_EQ(first->nextInFocusChain(), dialog->findChild<QWidget*>("Btn0"));
  EXPECT_EQ(first->nextInFocusChain()->nextInFocusChain(), dialog->findChild<QWidget*>("Btn3"));
}

TEST(InfoDialogViewTest, ButtonsOpenTheirAddressesAndCloseUnloads) {
  ViewFixture f;
  f.app.Load();
  f.app.OnButtonClick(kInfoButton);
  // A QPointer becomes null once the dialog is deleted, so the test can see the deferred deletion
  // after the close.
  QPointer<QDialog> dialog = f.infoView.Dialog();
  ASSERT_TRUE(dialog);
  dialog->findChild<QAbstractButton*>("Btn1")->click();
  dialog->findChild<QAbstractButton*>("Btn0")->click();
  QTest::mouseClick(dialog->findChild<QWidget*>("Image1"), Qt::LeftButton);
  // One target is recorded per click, in the order the clicks were made, so the indices below
  // match update search, e-mail and logo.
  ASSERT_EQ(f.shell.opened.size(), 3u);
  EXPECT_NE(f.shell.opened[0].target.find("/?find_update&app=stayvo&ver=1.0.51"), std::string::npos);
  EXPECT_EQ(f.shell.opened[1].target.rfind("mailto:", 0), 0u);
  EXPECT_NE(f.shell.opened[2].target.find("quorva.example"), std::string::npos);

  // Escape is no way out; the close button is.
  QTest::keyClick(dialog, Qt::Key_Escape);
  // After Escape the dialog is still loaded.
  EXPECT_TRUE(f.app.Info().Loaded());
  dialog->findChild<QAbstractButton*>("Btn3")->click();
  EXPECT_FALSE(f.app.Info().Loaded());
  EXPECT_EQ(f.infoView.Dialog(), nullptr);
  // The dialog is deleted with a deferred delete; the QPointer only turns null after the posted
  // DeferredDelete events are processed here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());

  // Loaded anew, and the close box does the same as the close button.
  f.app.OnButtonClick(kInfoButton);
  ASSERT_NE(f.infoView.Dialog(), nullptr);
  // close() stands for the window's close box and must unload the dialog just as Btn3 does.
  f.infoView.Dialog()->close();
  EXPECT_FALSE(f.app.Info().Loaded());
}

TEST(InfoDialogViewTest, OpenInfoDialogKeepsTheProgramUntilItCloses) {
  ViewFixture f;
  f.app.Load();
  f.app.OnButtonClick(kInfoButton);
  // Exit while the dialog is open hides the tray icon at once, but the quit count stays 0 until
  // Btn3 closes the dialog.
  f.app.OnButtonClick(kExitButton);
  EXPECT_FALSE(f.tray.Icon().isVisible());
  EXPECT_EQ(f.ui.quits, 0);
  f.infoView.Dialog()->findChild<QAbstractButton*>("Btn3")->click();
  EXPECT_EQ(f.ui.quits, 1);
}

}  // namespace
}  // namespace stayvo::testing
