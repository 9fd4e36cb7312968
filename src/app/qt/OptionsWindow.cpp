/*
 * Builds the options window on fixed pixel places and keeps its widgets in step with the shell's
 * control models. User clicks on the check boxes, the interval list, the buttons and the pictures
 * go to the shell, and each model's changed signal redraws the matching widget. The constructor
 * builds the controls, chains the tab order and subscribes before drawing every model once, so the
 * widgets start from the shell's state. A one-second timer keeps the status bar's time and date
 * current. Each close is handed to the shell, which decides whether the window really closes or
 * only hides.
 */
#include "app/qt/OptionsWindow.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "app/qt/X11Window.h"

namespace stayvo {

namespace {

constexpr int kClientWidth = 322;
constexpr int kClientHeight = 193;

// Value 1 is drawn checked, 2 partly checked and anything else unchecked; the blocker keeps this
// draw from code from emitting the box's state signals.
void DrawCheckBox(QCheckBox& view, const CheckBox& model) {
  const QSignalBlocker quiet(view);
  view.setCheckState(model.Value() == 1   ? Qt::Checked
                     : model.Value() == 2 ? Qt::PartiallyChecked
                                          : Qt::Unchecked);
}

}  // namespace

OptionsWindow::OptionsWindow(Shell& shell, const Pictures& pictures)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      shell_(shell),
      pictures_(pictures) {
  setObjectName("Form1");
  setFont(DialogFont());
  setFixedSize(kClientWidth, kClientHeight);
  BuildControls();
  SetTabOrder();
  Subscribe();
  DrawWindow();
  // Drawn after Subscribe, so the widgets show the state the shell already holds and every later
  // model change reaches them.
  DrawCheckBox(*doPinkChk_, shell_.DoPinkChk);
  DrawCheckBox(*autoStartChk_, shell_.AutoStartChk);
  DrawIntervalList();
  DrawBanner();

  // Centres the window on the primary screen; with no screen reported, it stays where Qt places
  // it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - rect().center());
  }
  doPinkChk_->setFocus();
  connect(&clock_, &QTimer::timeout, this, [this] { UpdateClock(); });
  clock_.start(1000);
  // Called once at once, so the panels are not blank for the first second before the timer fires.
  UpdateClock();
}

void OptionsWindow::BuildControls() {
  // Created in this order, so later controls lie on top of earlier ones.
  auto* statusBar = new QStatusBar(this);
  statusBar->setObjectName("StatusBar1");
  statusBar->setSizeGripEnabled(false);
  // Placed at the bottom edge: a top of 172 plus a height of 21 ends exactly at the client height
  // of 193.
  statusBar->setGeometry(0, 172, 322, 21);
  auto* textPanel = new QLabel(statusBar);
  textPanel->setObjectName("StatusBar1Panel1");
  timePanel_ = new QLabel(statusBar);
  timePanel_->setObjectName("StatusBar1Panel2");
  datePanel_ = new QLabel(statusBar);
  datePanel_->setObjectName("StatusBar1Panel3");
  for (QLabel* panel : {textPanel, timePanel_, datePanel_}) {
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setContentsMargins(3, 0, 3, 0);
  }
  // The text panel takes all the stretch, so the time and date panels keep their natural widths at
  // the right edge.
  statusBar->addWidget(textPanel, 1);
  statusBar->addPermanentWidget(timePanel_);
  statusBar->addPermanentWidget(datePanel_);

  AddButton(kExitButton, "Beenden", {268, 88, 49, 37});

  auto* frame2 = new EtchedFrame(QString(), this);
  frame2->setObjectName("Frame2");
  frame2->setGeometry(55, 5, 209, 97);

  doPinkChk_ = new WrappedCheckBox("&Timer aktiv", frame2);
  doPinkChk_->setObjectName("DoPinkChk");
  doPinkChk_->setGeometry(12, 0, 73, 13);
  // It sits on the frame's top line in place of a caption.
  doPinkChk_->setAutoFillBackground(true);

  intervalList_ = new QComboBox(frame2);
  intervalList_->setObjectName("IntervalList");
  intervalList_->setGeometry(12, 64, 53, 21);
  intervalList_->setMaxVisibleItems(8);

  auto* label2 = new QLabel("min:sek", frame2);
  label2->setObjectName("Label2");
  label2->setGeometry(68, 68, 36, 13);

  auto* label1 = new QLabel(
      "In welchen Abständen soll das Signal zum Aufrechterhalten der Verbindung gesendet werden?",
      frame2);
  label1->setObjectName("Label1");
  label1->setGeometry(12, 16, 189, 49);
  label1->setWordWrap(true);
  label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The label's box reaches one pixel into the list below; let clicks through.
  label1->setAttribute(Qt::WA_TransparentForMouseEvents);

  auto* frame1 = new EtchedFrame("Optionen", this);
  frame1->setObjectName("Frame1");
  frame1->setGeometry(55, 112, 209, 53);

  autoStartChk_ = new WrappedCheckBox("Soll das Tool &automatisch aufgerufen werden?", frame1);
  autoStartChk_->setObjectName("AutoStartChk");
  autoStartChk_->setGeometry(12, 16, 193, 29);

  AddButton(kInfoButton, "Info", {268, 4, 49, 37});
  AddButton(kHelpButton, "Hilfe", {268, 44, 49, 37});
  AddButton(kHideButton, "Fenster schließen", {268, 128, 49, 37});

  image2_ = new ClickablePicture(this);
  image2_->setObjectName("Image2");
  image2_->setGeometry(340, 208, 31, 55);
  image2_->setPixmap(pictures_.Banner());
  image2_->setCursor(pictures_.MouseCursor());
  image2_->setToolTip("Klicken Sie hier für die neuesten Nachrichten unseres Partner-Magazins ...");
  image2_->onClick = [this] { shell_.OnBannerClick(); };

  image1_ = new ClickablePicture(this);
  image1_->setObjectName("Image1");
  image1_->setGeometry(4, 4, 46, 164);
  image1_->setPixmap(pictures_.Logo());
  image1_->setCursor(pictures_.MouseCursor());
  image1_->setToolTip(
      "Klicken Sie hier, um noch mehr interessante Quorva-Programme kennenzulernen ...");
  image1_->onClick = [this] { shell_.OnLogoClick(); };

  // User actions only: clicked and activated are never sent for changes
  // made in code, so a redraw cannot come back as a second report.
  connect(doPinkChk_, &QCheckBox::clicked, this, [this] {
    shell_.DoPinkChk.UserClick();
    DrawCheckBox(*doPinkChk_, shell_.DoPinkChk);
  });
  connect(autoStartChk_, &QCheckBox::clicked, this, [this] {
    shell_.AutoStartChk.UserClick();
    DrawCheckBox(*autoStartChk_, shell_.AutoStartChk);
  });
  connect(intervalList_, &QComboBox::activated, this, [this](int index) {
    // The redraw selects the model's index, so the list ends up showing whatever index the model
    // holds after the click.
    shell_.IntervalList.SetListIndex(index);
    DrawIntervalList();
  });
}

QPushButton* OptionsWindow::AddButton(int index, const QString& toolTip, const QRect& place) {
  auto* button = new QPushButton(this);
  // SetTabOrder finds buttons by this name; index 5, for example, gives "Btn5".
  button->setObjectName(QString("Btn%1").arg(index));
  button->setGeometry(place);
  button->setIcon(pictures_.ButtonIcon(index));
  button->setIconSize({32, 32});
  button->setToolTip(toolTip);
  // Enter on a focused button presses it, as the space bar does.
  button->setAutoDefault(true);
  connect(button, &QPushButton::clicked, this, [this, index] { shell_.OnButtonClick(index); });
  return button;
}

// Each named control is looked up by the object name given in BuildControls or AddButton and
// chained after the one before it.
void OptionsWindow::SetTabOrder() {
  const char* order[] = {"DoPinkChk", "IntervalList", "AutoStartChk", "Btn5",
                         "Btn10",     "Btn0",         "Btn3"};
  QWidget* previous = nullptr;
  for (const char* name : order) {
    auto* control = findChild<QWidget*>(name);
    if (previous) setTabOrder(previous, control);
    previous = control;
  }
}

void OptionsWindow::Subscribe() {
  // The QPointer becomes null once the window is destroyed, so a later model change skips the
  // redraw instead of touching a deleted widget.
  QPointer<OptionsWindow> self(this);
  shell_.Form1.changed.Subscribe([self] {
    if (self) self->DrawWindow();
  });
  shell_.DoPinkChk.changed.Subscribe([self] {
    if (self) DrawCheckBox(*self->doPinkChk_, self->shell_.DoPinkChk);
  });
  shell_.AutoStartChk.changed.Subscribe([self] {
    if (self) DrawCheckBox(*self->autoStartChk_, self->shell_.AutoStartChk);
  });
  shell_.IntervalList.changed.Subscribe([self] {
    if (self) self->DrawIntervalList();
  });
  shell_.Image2.changed.Subscribe([self] {
    if (self) self->DrawBanner();
  });
}

void OptionsWindow::DrawWindow() {
  const WindowModel& model = shell_.Form1;
  // Title and icon are set even when the model is hidden, so they are already current the next
  // time the window shows.
  setWindowTitle(QString::fromStdString(model.Caption()));
  setWindowIcon(pictures_.ImageListIcon(model.IconPicture()));
  if (!model.Visible()) {
    hide();
    return;
  }
  // KeepOutOfTaskbar runs only before a show; a window that is already visible is just raised and
  // activated.
  if (!isVisible()) {
    KeepOutOfTaskbar(*this);
    show();
  }
  raise();
  activateWindow();
}

void OptionsWindow::DrawIntervalList() {
  const DropDownList& model = shell_.IntervalList;
  const QSignalBlocker quiet(intervalList_);
  const auto& items = model.Items();
  // The items are compared text by text and rebuilt only when the count or a text differs, so a
  // change of index alone keeps the existing items.
  bool same = intervalList_->count() == static_cast<int>(items.size());
  for (int i = 0; same && i < intervalList_->count(); ++i) {
    same = intervalList_->itemText(i) == QString::fromStdString(items[i]);
  }
  if (!same) {
    intervalList_->clear();
    for (const auto& item : items) intervalList_->addItem(QString::fromStdString(item));
  }
  // Set on every draw, including when the items were kept, so the selection always follows the
  // model's index.
  intervalList_->setCurrentIndex(model.ListIndex());
}

void OptionsWindow::DrawBanner() { image2_->setVisible(shell_.Image2.Visible()); }

void OptionsWindow::UpdateClock() {
  const QDateTime now = QDateTime::currentDateTime();
  // The time is shown with a 24-hour clock and the date as day.month.year.
  timePanel_->setText(now.toString("hh:mm"));
  datePanel_->setText(now.toString("dd.MM.yyyy"));
}

void OptionsWindow::CloseFor(CloseReason reason) {
  // The reason exists only while close() runs: closeEvent is called from inside it and reads the
  // reason, and the reset sends any later close back to the spontaneous or session-end rule.
  pendingReason_ = reason;
  close();
  pendingReason_.reset();
}

void OptionsWindow::closeEvent(QCloseEvent* event) {
  // Only the window manager's close (close box, Alt+F4, wmctrl -c) comes
  // spontaneously; closes from inside the program carry their reason, and
  // any other is the session going down.
  const CloseReason reason = event->spontaneous()
                                 ? CloseReason::UserClose
                                 : pendingReason_.value_or(CloseReason::SessionEnd);
  // True means the shell has run its unload, so the clock stops and Qt may close the window; false
  // means the shell only hid it, and the close is ignored.
  if (shell_.OnCloseRequest(reason)) {
    clock_.stop();
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace stayvo
