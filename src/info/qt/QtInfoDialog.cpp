#include "info/qt/QtInfoDialog.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QWindow>

#include "app/qt/QtScreen.h"
#include "app/qt/Widgets.h"
#include "app/qt/X11Window.h"
#include "info/InfoDialog.h"

namespace stayvo {

namespace {

// A box given in twips, in pixels of this screen.
QRect Twips(double left, double top, double width, double height) {
  const int x = TwipsToPixelsX(left);
  const int y = TwipsToPixelsY(top);
  return QRect(x, y, TwipsToPixelsX(left + width) - x, TwipsToPixelsY(top + height) - y);
}

class InfoWindow : public QDialog {
 public:
  explicit InfoWindow(const InfoHandlers& handlers)
      : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint),
        handlers_(handlers) {}

  // Escape does nothing: the dialog has no cancel button.
  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The close box and any close from outside unload the dialog.
    event->ignore();
    if (handlers_.onCloseBox) handlers_.onCloseBox();
  }

 private:
  const InfoHandlers& handlers_;
};

QFont TextFont() {
  QFont font;
  font.setFamilies({"Arial", "Liberation Sans", "DejaVu Sans"});
  font.setPointSizeF(9.75);
  return font;
}

}  // namespace

QtInfoDialogView::~QtInfoDialogView() { delete dialog_.data(); }

void QtInfoDialogView::Create() {
  if (dialog_) return;
  auto* dialog = new InfoWindow(handlers_);
  dialog_ = dialog;
  dialog->setObjectName("InfoFormFreeware");
  dialog->setFont(DialogFont());
  dialog->setWindowTitle("Info");
  dialog->setWindowIcon(pictures_.windowIcon);
  dialog->setFixedSize(TwipsToPixelsX(kInfoClientWidthTwips), TwipsToPixelsY(kInfoClientHeightTwips));

  auto* logo = new ClickablePicture(dialog);
  logo->setObjectName("Image1");
  logo->setGeometry(Twips(90, 120, 915, 6135));
  logo->setPixmap(pictures_.logo);
  logo->setCursor(pictures_.logoCursor);
  logo->setToolTip(
      "Klicken Sie hier, um noch mehr interessante Quorva-Programme kennenzulernen ...");
  logo->onClick = [this] {
    if (handlers_.onLogo) handlers_.onLogo();
  };

  auto* label = new QLabel(dialog);
  label->setObjectName("Label0");
  label->setGeometry(Twips(1140, 120, 8115, 5415));
  label->setFont(TextFont());
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* line = new QFrame(dialog);
  line->setObjectName("Line1");
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setLineWidth(1);
  const QRect lineBox = Twips(1140, 5580, 9300 - 1140, 0);
  line->setGeometry(lineBox.x(), lineBox.y(), lineBox.width(), 1);

  struct ButtonPlace {
    int index;
    const char* caption;
    QRect box;
  };
  // Created in their tab order: update search, e-mail, close.
  const ButtonPlace buttons[] = {
      {kInfoUpdateButton, "Auf Quorva nach neuer &Version dieser Software suchen",
       Twips(1140, 5700, 2655, 555)},
      {kInfoMailButton, "&E-Mail an Quorva schreiben", Twips(6480, 5700, 1575, 555)},
      {kInfoCloseButton, "&Fenster schliessen", Twips(8190, 5700, 1125, 555)},
  };
  QWidget* previous = nullptr;
  for (const auto& place : buttons) {
    auto* button = new WrappedPushButton(QString::fromUtf8(place.caption), dialog);
    button->setObjectName(QString("Btn%1").arg(place.index));
    button->setGeometry(place.box);
    const int index = place.index;
    QObject::connect(button, &QPushButton::clicked, dialog, [this, index] {
      if (handlers_.onButton) handlers_.onButton(index);
    });
    if (previous) QWidget::setTabOrder(previous, button);
    previous = button;
  }
  dialog->findChild<QWidget*>(QString("Btn%1").arg(kInfoUpdateButton))->setFocus();
}

QMargins QtInfoDialogView::FrameMargins() const {
  // Before the first show the window manager has not told the dialog its
  // frame yet; another visible window of ours carries the same frame.
  if (dialog_ && dialog_->windowHandle() && !dialog_->windowHandle()->frameMargins().isNull()) {
    return dialog_->windowHandle()->frameMargins();
  }
  for (const QWindow* window : QGuiApplication::topLevelWindows()) {
    if (window->isVisible() && !window->frameMargins().isNull()) return window->frameMargins();
  }
  return {};
}

double QtInfoDialogView::OuterWidthTwips() {
  if (!dialog_) return 0;
  const QMargins frame = FrameMargins();
  return (dialog_->width() + frame.left() + frame.right()) * QtScreenMetrics().twipsPerPixelX;
}

double QtInfoDialogView::OuterHeightTwips() {
  if (!dialog_) return 0;
  const QMargins frame = FrameMargins();
  return (dialog_->height() + frame.top() + frame.bottom()) * QtScreenMetrics().twipsPerPixelY;
}

void QtInfoDialogView::MoveTo(double leftTwips, double topTwips) {
  // The outer top-left corner, frame included, as move() takes it.
  if (dialog_) dialog_->move(TwipsToPixelsX(leftTwips), TwipsToPixelsY(topTwips));
}

void QtInfoDialogView::SetCaption(const std::string& caption) {
  if (dialog_) dialog_->setWindowTitle(QString::fromStdString(caption));
}

void QtInfoDialogView::SetInfoText(const std::string& text) {
  if (!dialog_) return;
  // The text breaks its lines with a bare CR.
  QString shown = QString::fromStdString(text);
  shown.replace('\r', '\n');
  dialog_->findChild<QLabel*>("Label0")->setText(shown);
}

void QtInfoDialogView::Show() {
  if (!dialog_) return;
  if (!dialog_->isVisible()) {
    KeepOutOfTaskbar(*dialog_);
    dialog_->show();
  }
  dialog_->raise();
  dialog_->activateWindow();
}

void QtInfoDialogView::Destroy() {
  if (!dialog_) return;
  // Often called from inside one of the dialog's own handlers.
  dialog_->hide();
  dialog_->deleteLater();
  dialog_ = nullptr;
}

}  // namespace stayvo
