/*
 * Checks the main options window. It checks each control's parent, box in pixels, text and
 * tooltip; the status bar and its clock; what Load draws; and the tab order. It also checks how
 * clicks, keys, tray messages and close requests pass between the Qt widgets and the shell's
 * model. Every test uses a fresh ViewFixture. A test either reads the window without loading it,
 * or calls app.Load(), or calls LoadAndShow() when it needs focus, keys or visibility.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QWindow>

#include "ViewFixture.h"

namespace stayvo::testing {
namespace {

// One expected control. The place is in pixels, relative to the named parent widget.
struct Placed {
  const char* name;
  const char* parent;
  QRect place;
  const char* text;     // nullptr: no text to compare
  const char* toolTip;  // nullptr: none
};

// A text of "" on a button means the button must have no caption at all, since it shows only a
// picture.
const Placed kControls[] = {
    {"StatusBar1", "Form1", {0, 172, 322, 21}, nullptr, nullptr},
    {"Btn0", "Form1", {268, 88, 49, 37}, "", "Beenden"},
    {"Frame2", "Form1", {55, 5, 209, 97}, nullptr, nullptr},
    {"DoPinkChk", "Frame2", {12, 0, 73, 13}, "&Timer aktiv", nullptr},
    {"IntervalList", "Frame2", {12, 64, 53, 21}, nullptr, nullptr},
    {"Label2", "Frame2", {68, 68, 36, 13}, "min:sek", nullptr},
    {"Label1", "Frame2", {12, 16, 189, 49},
     "In welchen Abständen soll das Signal zum Aufrechterhalten der Verbindung gesendet werden?",
     nullptr},
    {"Frame1", "Form1", {55, 112, 209, 53}, nullptr, nullptr},
    {"AutoStartChk", "Frame1", {12, 16, 193, 29}, "Soll das Tool &automatisch aufgerufen werden?",
     nullptr},
    {"Btn5", "Form1", {268, 4, 49, 37}, "", "Info"},
    {"Btn10", "Form1", {268, 44, 49, 37}, "", "Hilfe"},
    {"Btn3", "Form1", {268, 128, 49, 37}, "", "Fenster schließen"},
    {"Image2", "Form1", {340, 208, 31, 55}, nullptr, nullptr},
    {"Image1", "Form1", {4, 4, 46, 164}, nullptr,
     "Klicken Sie hier, um noch mehr interessante Quorva-Programme kennenzulernen ..."},
};

// Returns an empty string for widgets that are neither buttons nor labels, so only rows for those
// two kinds should carry a text.
QString TextOf(QWidget* widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  return {};
}

TEST(OptionsWindowTest, EveryControlSitsInPlaceWithItsTextAndToolTip) {
  ViewFixture f;
  // Equal minimum and maximum sizes keep the window from being resized, in addition to the missing
  // minimize and maximize hints.
  EXPECT_EQ(f.window->size(), QSize(322, 193));
  EXPECT_EQ(f.window->minimumSize(), f.window->maximumSize());
  const Qt::WindowFlags flags = f.window->windowFlags();
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  for (const Placed& c : kControls) {
    SCOPED_TRACE(c.name);
    QWidget* control = f.Control(c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget()->objectName(), c.parent);
    EXPECT_EQ(control->geometry(), c.place);
    if (c.text) {
      EXPECT_EQ(TextOf(control), QString::fromUtf8(c.text));
    }
    if (c.toolTip) {
      EXPECT_EQ(control->toolTip(), QString::fromUtf8(c.toolTip));
    }
  }
  // The buttons show pictures only; both pictures a click opens something
  // with show the mouse pointer.
  for (const char* name : {"Btn0", "Btn3", "Btn5", "Btn10"}) {
    EXPECT_FALSE(f.Control<QAbstractButton>(name)->icon().isNull()) << name;
  }
  EXPECT_EQ(f.Control("Image1")->cursor().shape(), Qt::BitmapCursor);
  // Sharp at any scale factor: drawn in device pixels, sized in layout pixels.
  EXPECT_EQ(f.Control<QLabel>("Image1")->pixmap().deviceIndependentSize().toSize(), QSize(46, 164));
  EXPECT_FALSE(f.Control("Image2")->toolTip().isEmpty());
}

TEST(OptionsWindowTest, StatusBarHasAnEmptyPanelAndLiveTimeAndDate) {
  ViewFixture f;
  auto* statusBar = f.Control<QStatusBar>("StatusBar1");
  EXPECT_FALSE(statusBar->isSizeGripEnabled());
  // The first panel exists but stays empty.
  EXPECT_EQ(f.Control<QLabel>("StatusBar1Panel1")->text(), "");
  // The clock runs while the window is shown and fills the panels at once.
  f.window->show();
  const QString time = f.Control<QLabel>("StatusBar1Panel2")->text();
  const QString date = f.Control<QLabel>("StatusBar1Panel3")->text();
  // Only the hh:mm form of the time is checked; the date must parse as dd.MM.yyyy and equal today.
  EXPECT_TRUE(QTime::fromString(time, "hh:mm").isValid()) << time.toStdString();
  EXPECT_EQ(QDate::fromString(date, "dd.MM.yyyy"), QDate::currentDate()) << date.toStdString();
}

TEST(OptionsWindowTest, LoadDrawsTheModelsAndKeepsTheWindowAndBannerHidden) {
  ViewFixture f;
  f.app.Load();
  EXPECT_FALSE(f.window->isVisible());
  EXPECT_EQ(f.window->windowTitle(), "Stayvo");
  EXPECT_FALSE(f.window->windowIcon().isNull());
  // Load alone keeps the window hidden, and the banner stays hidden even once the window is shown.
  EXPECT_TRUE(f.Control("Image2")->isHidden());
  auto* list = f.Control<QComboBox>("IntervalList");
  // The list holds 17 entries, from 0:01 to 30:00, and Load selects index 6.
  ASSERT_EQ(list->count(), 17);
  EXPECT_EQ(list->itemText(0), "0:01");
  EXPECT_EQ(list->itemText(16), "30:00");
  EXPECT_EQ(list->currentIndex(), 6);
}

TEST(OptionsWindowTest, TabOrderStartsOnTheAutoPingSwitch) {
  ViewFixture f;
  f.LoadAndShow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.window));
  std::vector<std::string> order;
  // Each pass records the focused widget's name and then presses Tab. After seven controls the
  // eighth record shows that focus wraps back to DoPinkChk.
  for (int i = 0; i < 8; ++i) {
    order.push_back(QApplication::focusWidget()->objectName().toStdString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"DoPinkChk", "IntervalList", "AutoStartChk", "Btn5",
                                             "Btn10", "Btn0", "Btn3", "DoPinkChk"}));
}

TEST(OptionsWindowTest, ClickOnTheCheckBoxSwitchesOnceAndTheTrayFollows) {
  ViewFixture f;
  f.LoadAndShow();
  auto* box = f.Control<QAbstractButton>("DoPinkChk");
  // The click lands 4 pixels from the left at half height, which is on the check indicator.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
  EXPECT_EQ(f.app.DoPinkChk.Value(), 1);
  EXPECT_TRUE(f.app.AutoPingActive);
  EXPECT_TRUE(box->isChecked());
  // The tray shows picture 2 when the timer is on. QIcon has no equality test, so the icons are
  // compared as 32 pixel images.
  EXPECT_EQ(f.tray.Icon().icon().pixmap(32).toImage(), f.pictures.ImageListIcon(2).pixmap(32).toImage());

  // Switched from the tray: the model redraws the box, which must not come
  // back as a second click.
  f.app.OnWindowMessage(1, kTrayCallbackMessage, 0, kWmLButtonDown);
  EXPECT_FALSE(f.app.AutoPingActive);
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(f.app.DoPinkChk.Value(), 0);
  EXPECT_EQ(f.tray.Icon().icon().pixmap(32).toImage(), f.pictures.ImageListIcon(3).pixmap(32).toImage());

  // The access key works like a click.
  QTest::keyClick(f.window, Qt::Key_T, Qt::AltModifier);
  // The access key animates the click before it reports it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.app.AutoPingActive; }));
  EXPECT_TRUE(box->isChecked());
}

TEST(OptionsWindowTest, ChoosingAnIntervalReportsOnceAndACodeChangeOnlyRedraws) {
  ViewFixture f;
  f.LoadAndShow();
  auto* list = f.Control<QComboBox>("IntervalList");
  // Counts the log entries that start with "ini-write:Interval=", which are the writes of the
  // interval setting.
  auto writes = [&] {
    return std::count_if(f.log.begin(), f.log.end(),
                         [](const std::string& e) { return e.rfind("ini-write:Interval=", 0) == 0; });
  };
  const auto before = writes();
  list->setFocus();
  // The Down key moves from the selected index 6 to index 7, and the model records exactly one
  // write.
  QTest::keyClick(list, Qt::Key_Down);  // a user's choice: the next entry
  EXPECT_EQ(f.app.IntervalList.ListIndex(), 7);
  EXPECT_EQ(f.app.IntervalTicks, 45);
  EXPECT_EQ(writes(), before + 1);

  // Setting the index in code moves the widget to 2 and adds exactly one write in total, so the
  // widget's redraw is not reported back as a second choice.
  f.app.IntervalList.SetListIndex(2);  // in code: one report from the model itself
  EXPECT_EQ(list->currentIndex(), 2);
  EXPECT_EQ(writes(), before + 2);
  // The fake profile keys its files by full path; the ini file beside the program must now hold
  // Interval=2.
  EXPECT_NE(f.profile.files[f.files.programDirectory + "/Stayvo.ini"].find("Interval=2"),
            std::string::npos);
}

TEST(OptionsWindowTest, HideButtonOnlyHidesAndExitButtonUnloadsAndQuits) {
  ViewFixture f;
  f.LoadAndShow();
  ASSERT_TRUE(f.window->isVisible());
  // Enter on the focused button presses it, as a click does.
  f.Control("Btn3")->setFocus();
  // Return on the focused Btn3 presses it, like a click. This only hides the window, and no
  // "tray-delete" is logged.
  QTest::keyClick(f.Control("Btn3"), Qt::Key_Return);
  EXPECT_FALSE(f.window->isVisible());
  EXPECT_FALSE(f.app.Form1.Visible());
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "tray-delete"), 0);

  // A right click on the tray icon shows the hidden window again.
  f.app.OnTrayRightClick(kTrayIconId);
  EXPECT_TRUE(f.window->isVisible());
  // Exit unloads the main window, removes the tray icon and quits exactly once.
  f.Control<QAbstractButton>("Btn0")->click();
  EXPECT_FALSE(f.window->isVisible());
  EXPECT_FALSE(f.app.MainWindowOpen());
  EXPECT_FALSE(f.tray.Icon().isVisible());
  EXPECT_EQ(f.ui.quits, 1);
}

// A close the program did not ask for is the user's, however it comes: a
// Wayland compositor's close reaches the window through QWindow::close(),
// not spontaneously. It only hides the window.
TEST(OptionsWindowTest, ACloseNotAskedForOnlyHidesTheWindow) {
  ViewFixture f;
  f.LoadAndShow();
  ASSERT_TRUE(f.window->isVisible());
  ASSERT_NE(f.window->windowHandle(), nullptr);
  // QWindow::close() does not count as a spontaneous close, yet it must only hide the window. The
  // tray icon stays, and there is no quit.
  f.window->windowHandle()->close();
  EXPECT_FALSE(f.window->isVisible());
  EXPECT_FALSE(f.app.Form1.Visible());
  EXPECT_TRUE(f.app.MainWindowOpen());
  EXPECT_TRUE(f.tray.Icon().isVisible());
  EXPECT_EQ(f.ui.quits, 0);
  f.app.OnTrayRightClick(kTrayIconId);
  ASSERT_TRUE(f.window->isVisible());
  // QWidget::close() from the test is handled the same way: hidden, still open, no quit.
  f.window->close();
  EXPECT_FALSE(f.window->isVisible());
  EXPECT_TRUE(f.app.MainWindowOpen());
  EXPECT_EQ(f.ui.quits, 0);
}

TEST(OptionsWindowTest, CloseFromOutsideTheWindowUnloadsEvenWhileHidden) {
  // Each reason gets a fresh fixture. The window is only loaded, never shown, so the unload must
  // happen while it is hidden.
  for (CloseReason reason : {CloseReason::SessionEnd, CloseReason::TaskManager}) {
    ViewFixture f;
    f.app.Load();
    ASSERT_TRUE(f.tray.Icon().isVisible());
    f.window->CloseFor(reason);
    EXPECT_FALSE(f.app.MainWindowOpen());
    EXPECT_FALSE(f.tray.Icon().isVisible());
    EXPECT_EQ(f.ui.quits, 1);
  }
}

TEST(OptionsWindowTest, ButtonsAndLogoReachTheirHandlers) {
  ViewFixture f;
  f.LoadAndShow();
  // The help page must exist in the fake file system for Btn10 to open it.
  f.files.normalFiles.insert(f.files.programDirectory + "/hilfe/index.html");
  f.Control<QAbstractButton>("Btn10")->click();
  ASSERT_EQ(f.shell.opened.size(), 1u);
  EXPECT_NE(f.shell.opened[0].target.find("index.html"), std::string::npos);

  QTest::mouseClick(f.Control("Image1"), Qt::LeftButton);
  ASSERT_EQ(f.shell.opened.size(), 2u);
  EXPECT_NE(f.shell.opened[1].target.find("quorva.example"), std::string::npos);

  f.Control<QAbstractButton>("Btn5")->click();
  // Info loads the dialog and leaves the options window shown.
  EXPECT_TRUE(f.app.Info().Loaded());
  EXPECT_TRUE(f.window->isVisible());
}

}  // namespace
}  // namespace stayvo::testing
