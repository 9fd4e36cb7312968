#include "app/qt/QtOptionsWindow.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "app/OptionsLayout.h"
#include "ui/qt/Accessibility.h"
#include "ui/qt/X11Window.h"

namespace stayvo {

namespace {

void DrawCheckBox(QCheckBox& view, const CheckBox& model) {
  const QSignalBlocker quiet(view);
  view.setCheckState(model.Value() == 1   ? Qt::Checked
                     : model.Value() == 2 ? Qt::PartiallyChecked
                                          : Qt::Unchecked);
}

}  // namespace

QtOptionsWindow::QtOptionsWindow(Shell& shell, const Pictures& pictures)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      shell_(shell),
      pictures_(pictures) {
  setObjectName("Form1");
  ListShownControlsOnly(*this);
  setFont(DialogFont());
  setFixedSize(kOptionsLayout.clientWidth, kOptionsLayout.clientHeight);
  BuildControls();
  ApplyTabOrder(*this, kOptionsLayout);
  Subscribe();
  DrawWindow();
  DrawCheckBox(*doPinkChk_, shell_.DoPinkChk);
  DrawCheckBox(*autoStartChk_, shell_.AutoStartChk);
  DrawIntervalList();
  DrawBanner();

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - rect().center());
  }
  connect(&clock_, &QTimer::timeout, this, [this] { UpdateClock(); });
}

void QtOptionsWindow::BuildControls() {
  // Created in the table's order, so later controls lie on top of earlier ones.
  for (const ControlSpec& spec : kOptionsLayout.controls) {
    QWidget* parent = spec.parent ? findChild<QWidget*>(spec.parent) : this;
    QWidget* control = CreateControl(spec, parent);
    control->setObjectName(QString::fromStdString(ControlName(spec)));
    control->setGeometry(spec.place.left, spec.place.top, spec.place.width, spec.place.height);
    if (*spec.toolTip) control->setToolTip(QString::fromUtf8(spec.toolTip));
  }
  doPinkChk_ = findChild<WrappedCheckBox*>("DoPinkChk");
  autoStartChk_ = findChild<WrappedCheckBox*>("AutoStartChk");
  intervalList_ = findChild<QComboBox*>("IntervalList");
  image1_ = findChild<ClickablePicture*>("Image1");
  image2_ = findChild<ClickablePicture*>("Image2");
  image1_->onClick = [this] { shell_.OnLogoClick(); };
  image2_->onClick = [this] { shell_.OnBannerClick(); };
  // The question above the list and the format beside it label it.
  for (const char* label : {"Label1", "Label2"}) findChild<QLabel*>(label)->setBuddy(intervalList_);
  NameForScreenReaders(*this);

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
    shell_.IntervalList.SetListIndex(index);
    DrawIntervalList();
  });
}

QWidget* QtOptionsWindow::CreateControl(const ControlSpec& spec, QWidget* parent) {
  const QString text = QString::fromUtf8(spec.text);
  switch (spec.kind) {
    case ControlKind::kStatusBar:
      return CreateStatusBar(parent);
    case ControlKind::kFrame:
      return new EtchedFrame(text, parent);
    case ControlKind::kCheckBox: {
      auto* box = new WrappedCheckBox(text, parent);
      // On a frame's top line it hides the line, as a caption does.
      box->setAutoFillBackground(spec.parent != nullptr && spec.place.top == 0);
      return box;
    }
    case ControlKind::kDropDownList: {
      auto* list = new QComboBox(parent);
      list->setMaxVisibleItems(8);
      return list;
    }
    case ControlKind::kLabel: {
      auto* label = new QLabel(text, parent);
      // A box of several lines wraps its text from the top; one line stays centred.
      if (spec.place.height >= 2 * label->fontMetrics().lineSpacing()) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      }
      // A label's box may reach into the control below; let clicks through.
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      return label;
    }
    case ControlKind::kPictureButton: {
      auto* button = new QPushButton(parent);
      button->setIcon(pictures_.LayoutIcon(spec.picture));
      button->setIconSize({32, 32});
      // Enter on a focused button presses it, as the space bar does.
      button->setAutoDefault(true);
      const int index = spec.index;
      connect(button, &QPushButton::clicked, this, [this, index] { shell_.OnButtonClick(index); });
      return button;
    }
    case ControlKind::kPicture: {
      auto* picture = new ClickablePicture(parent);
      picture->setPixmap(
          Pictures::LayoutPixmap(spec.picture, {spec.place.width, spec.place.height}));
      picture->setCursor(pictures_.MouseCursor());
      return picture;
    }
    case ControlKind::kPushButton:
    case ControlKind::kLine:
      break;  // the info dialog's kinds
  }
  return new QWidget(parent);
}

QStatusBar* QtOptionsWindow::CreateStatusBar(QWidget* parent) {
  auto* statusBar = new QStatusBar(parent);
  statusBar->setSizeGripEnabled(false);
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
  statusBar->addWidget(textPanel, 1);
  statusBar->addPermanentWidget(timePanel_);
  statusBar->addPermanentWidget(datePanel_);
  return statusBar;
}

void QtOptionsWindow::Subscribe() {
  QPointer<QtOptionsWindow> self(this);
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

void QtOptionsWindow::DrawWindow() {
  const WindowModel& model = shell_.Form1;
  setWindowTitle(QString::fromStdString(model.Caption()));
  setWindowIcon(pictures_.ImageListIcon(model.IconPicture()));
  if (!model.Visible()) {
    hide();
    return;
  }
  if (!isVisible()) {
    KeepOutOfTaskbar(*this);
    show();
  }
  raise();
  activateWindow();
}

void QtOptionsWindow::DrawIntervalList() {
  const DropDownList& model = shell_.IntervalList;
  const QSignalBlocker quiet(intervalList_);
  // The model only ever appends: add what the list does not show yet.
  const auto& items = model.Items();
  for (auto i = static_cast<std::size_t>(intervalList_->count()); i < items.size(); ++i) {
    intervalList_->addItem(QString::fromStdString(items[i]));
  }
  intervalList_->setCurrentIndex(model.ListIndex());
}

void QtOptionsWindow::DrawBanner() { image2_->setVisible(shell_.Image2.Visible()); }

void QtOptionsWindow::UpdateClock() {
  const QDateTime now = QDateTime::currentDateTime();
  timePanel_->setText(now.toString("hh:mm"));
  datePanel_->setText(now.toString("dd.MM.yyyy"));
}

// The clock runs only while someone can see it: a hidden window costs no
// wake-ups of its own.
void QtOptionsWindow::showEvent(QShowEvent* event) {
  UpdateClock();
  clock_.start(1000);
  QWidget::showEvent(event);
}

void QtOptionsWindow::hideEvent(QHideEvent* event) {
  clock_.stop();
  QWidget::hideEvent(event);
}

bool QtOptionsWindow::UserClosing() const { return !pendingReason_.has_value(); }

void QtOptionsWindow::CloseFor(CloseReason reason) {
  pendingReason_ = reason;
  close();
  pendingReason_.reset();
}

void QtOptionsWindow::closeEvent(QCloseEvent* event) {
  // Closes from inside the program carry their reason; every other close is
  // the user's. The window manager's close box on X11 comes spontaneously,
  // a Wayland compositor's close (Qt calls QWindow::close() for it) does
  // not, and neither is the session's end: that arrives as the application's
  // quit event (Session.cpp) or a signal, both of which close with a reason.
  const CloseReason reason = pendingReason_.value_or(CloseReason::UserClose);
  if (shell_.OnCloseRequest(reason)) {
    clock_.stop();
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace stayvo
