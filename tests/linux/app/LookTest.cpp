// Run under every style and scale factor the CMake file names: the controls
// keep their boxes (OptionsWindowTest, InfoDialogTest) and every text and
// picture fits the room its control gives it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <memory>
#include <QTest>

#include "ViewFixture.h"
#include "ui/qt/Widgets.h"

namespace stayvo::testing {
namespace {

// A text's box against the room its control draws it in.
void ExpectFits(const QWidget& control, const QRect& room, const QRect& needed, const QString& what) {
  // Two rules are checked: the room must lie inside the control's own rect, and the needed box
  // must lie inside the room. Each failure message prints both boxes.
  EXPECT_TRUE(control.rect().contains(room))
      << control.objectName().toStdString() << ": room " << room.x() << "," << room.y() << " "
      << room.width() << "x" << room.height() << " outside the control";
  EXPECT_TRUE(room.contains(needed))
      << control.objectName().toStdString() << ": \"" << what.toStdString() << "\" needs "
      << needed.width() << "x" << needed.height() << " at " << needed.x() << "," << needed.y()
      << ", has " << room.width() << "x" << room.height() << " at " << room.x() << "," << room.y();
}

int LabelFlags(const QLabel& label) {
  // The label's alignment is combined with the wrap flag, so boundingRect measures the text with
  // the same wrapping that the label uses when it paints.
  return static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
}

// Every text and picture of the window, checked in the room its control has.
void ExpectNothingClipped(QWidget& window) {
  // The count of checked controls makes the final EXPECT_GT fail if the walk matched no control at
  // all, instead of passing with nothing checked.
  int checked = 0;
  for (QWidget* control : window.findChildren<QWidget*>()) {
    // Hidden controls, such as the options window's banner, take up no room on screen and are
    // skipped.
    if (control->isHidden()) continue;
    const QFontMetrics metrics = control->fontMetrics();
    // The wrapped classes are tried first in this else-if chain, so a control of one of those
    // classes never reaches the generic QPushButton or QLabel branches below.
    if (auto* box = dynamic_cast<WrappedCheckBox*>(control)) {
      // The indicator box only has to lie within the control. The text is then measured inside the
      // text box the class reports, with the flags it draws with.
      ExpectFits(*box, box->rect(), box->IndicatorBox(), "the check box");
      ExpectFits(*box, box->TextBox(), metrics.boundingRect(box->TextBox(), box->TextFlags(), box->text()),
                 box->text());
    } else if (auto* button = dynamic_cast<WrappedPushButton*>(control)) {
      ExpectFits(*button, button->TextBox(),
                 metrics.boundingRect(button->TextBox(), button->TextFlags(), button->text()),
                 button->text());
    } else if (auto* button = qobject_cast<QPushButton*>(control); button && !button->icon().isNull()) {
      // The style option is filled from the button as for painting, so subElementRect returns the
      // same contents area that the style uses.
      QStyleOptionButton option;
      option.initFrom(button);
      option.iconSize = button->iconSize();
      const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
      // A box of the icon's size, placed around the centre of the contents area, must fit inside
      // that area.
      ExpectFits(*button, room, QRect(room.center() - QPoint(15, 15), button->iconSize()), "the picture");
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
      // The option copies editability and frame from the list, because both change where the style
      // puts the edit field.
      QStyleOptionComboBox option;
      option.initFrom(list);
      option.editable = list->isEditable();
      option.frame = list->hasFrame();
      // The label is drawn one pixel in from each side of the edit field.
      const QRect room = list->style()
                             ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
                             .adjusted(1, 0, -1, 0);
      // Every entry is measured, not just the current one, because any entry can become the shown
      // text.
      for (int i = 0; i < list->count(); ++i) {
        ExpectFits(*list, room, metrics.boundingRect(room, Qt::AlignLeft | Qt::AlignVCenter, list->itemText(i)),
                   list->itemText(i));
      }
    } else if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty()) {
      // contentsRect leaves out the label's frame and margins, which is where its text is laid
      // out.
      const QRect room = label->contentsRect();
      ExpectFits(*label, room, metrics.boundingRect(room, LabelFlags(*label), label->text()), label->text());
    } else if (auto* frame = dynamic_cast<EtchedFrame*>(control); frame && !frame->Caption().isEmpty()) {
      // The caption's box starts 8 pixels from the left edge of the frame. It is the caption's
      // advance plus 4 wide and one line high, and it must lie within the frame.
      ExpectFits(*frame, frame->rect(),
                 QRect(8, 0, metrics.horizontalAdvance(frame->Caption()) + 4, metrics.height()),
                 frame->Caption());
    } else {
      // Controls with nothing to measure skip the counter below.
      continue;
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(LookTest, OneStyleWithFixedMetricsWhateverTheDesktopAsks) {
  // The application style is expected to be Fusion, whatever style the desktop asks for.
  EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
}

TEST(LookTest, TheColoursStayThoseOfTheStyleTheDesktopAsksFor) {
  // QStyleFactory::create returns null for an empty or unknown key, and the test is then skipped
  // rather than failed.
  const QString asked = qEnvironmentVariable("QT_STYLE_OVERRIDE");
  std::unique_ptr<QStyle> desktop(QStyleFactory::create(asked));
  if (!desktop) GTEST_SKIP() << "no style asked for, or \"" << asked.toStdString() << "\" is not installed";
  const QPalette expected = desktop->standardPalette();
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                                   QPalette::Button, QPalette::ButtonText, QPalette::Highlight}) {
    // The application's palette must equal the asked style's standard palette for each of these
    // roles, although Fusion does the drawing.
    EXPECT_EQ(QApplication::palette().color(role), expected.color(role)) << "role " << role;
  }
}

TEST(LookTest, NoTextOrPictureOfTheOptionsWindowIsClipped) {
  ViewFixture f;
  f.LoadAndShow();
  ExpectNothingClipped(*f.window);
}

TEST(LookTest, NoTextOfTheInfoDialogIsClipped) {
  ViewFixture f;
  f.app.Load();
  f.app.OnButtonClick(kInfoButton);
  ASSERT_NE(f.infoView.Dialog(), nullptr);
  // The test waits until the window is exposed, so the geometry is final before anything is
  // measured.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.infoView.Dialog()));
  ExpectNothingClipped(*f.infoView.Dialog());
}

}  // namespace
}  // namespace stayvo::testing
