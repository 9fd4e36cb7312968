#include "info/qt/QtInfoDialog.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QWindow>

#include "ui/qt/Accessibility.h"
#include "ui/Twips.h"
#include "ui/qt/QtScreen.h"
#include "ui/qt/Widgets.h"
#include "ui/qt/X11Window.h"
#include "info/InfoLayout.h"

namespace stayvo {

namespace {

// A box given in twips, in pixels of this screen.
QRect Twips(const LayoutRect& twips) {
  const LayoutRect pixels = TwipsToPixels(QtScreenMetrics(), twips);
  return QRect(pixels.left, pixels.top, pixels.width, pixels.height);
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

// The layout's font, with look-alikes for systems without it.
QFont LayoutFontOf(const LayoutFont& given) {
  QFont font;
  font.setFamilies({QString::fromUtf8(given.face), "Liberation Sans", "DejaVu Sans"});
  font.setPointSizeF(given.points);
  return font;
}

}  // namespace

QtInfoDialog::~QtInfoDialog() { delete dialog_.data(); }

void QtInfoDialog::Create() {
  if (dialog_) return;
  auto* dialog = new InfoWindow(handlers_);
  dialog_ = dialog;
  dialog->setObjectName("InfoFormFreeware");
  dialog->setFont(DialogFont());
  dialog->setWindowTitle(QString::fromUtf8(kInfoLayout.caption));
  dialog->setWindowIcon(pictures_.InfoIcon());
  dialog->setFixedSize(TwipsToPixelsX(kInfoLayout.clientWidth),
                       TwipsToPixelsY(kInfoLayout.clientHeight));

  for (const ControlSpec& spec : kInfoLayout.controls) {
    QWidget* control = CreateControl(spec, dialog);
    control->setObjectName(QString::fromStdString(ControlName(spec)));
    const QRect box = Twips(spec.place);
    // A line is one pixel high.
    control->setGeometry(box.x(), box.y(), box.width(),
                         spec.kind == ControlKind::kLine ? 1 : box.height());
    if (*spec.toolTip) control->setToolTip(QString::fromUtf8(spec.toolTip));
    if (spec.font.face) control->setFont(LayoutFontOf(spec.font));
  }
  ApplyTabOrder(*dialog, kInfoLayout);
  NameForScreenReaders(*dialog);
}

QWidget* QtInfoDialog::CreateControl(const ControlSpec& spec, QWidget* dialog) {
  switch (spec.kind) {
    case ControlKind::kPicture: {
      auto* logo = new ClickablePicture(dialog);
      logo->setPixmap(Pictures::LayoutPixmap(spec.picture, Twips(spec.place).size()));
      logo->setCursor(pictures_.MouseCursor());
      logo->onClick = [this] {
        if (handlers_.onLogo) handlers_.onLogo();
      };
      return logo;
    }
    case ControlKind::kLabel: {
      auto* label = new QLabel(QString::fromUtf8(spec.text), dialog);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case ControlKind::kLine: {
      auto* line = new QFrame(dialog);
      line->setFrameShape(QFrame::HLine);
      line->setFrameShadow(QFrame::Plain);
      line->setLineWidth(1);
      return line;
    }
    case ControlKind::kPushButton: {
      auto* button = new WrappedPushButton(QString::fromUtf8(spec.text), dialog);
      const int index = spec.index;
      QObject::connect(button, &QPushButton::clicked, dialog, [this, index] {
        if (handlers_.onButton) handlers_.onButton(index);
      });
      return button;
    }
    default:
      break;  // the options window's kinds
  }
  return new QWidget(dialog);
}

QMargins QtInfoDialog::FrameMargins() const {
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

double QtInfoDialog::OuterWidthTwips() {
  if (!dialog_) return 0;
  const QMargins frame = FrameMargins();
  return (dialog_->width() + frame.left() + frame.right()) * QtScreenMetrics().twipsPerPixelX;
}

double QtInfoDialog::OuterHeightTwips() {
  if (!dialog_) return 0;
  const QMargins frame = FrameMargins();
  return (dialog_->height() + frame.top() + frame.bottom()) * QtScreenMetrics().twipsPerPixelY;
}

void QtInfoDialog::MoveTo(double leftTwips, double topTwips) {
  // The outer top-left corner, frame included, as move() takes it.
  if (dialog_) dialog_->move(TwipsToPixelsX(leftTwips), TwipsToPixelsY(topTwips));
}

void QtInfoDialog::SetCaption(const std::string& caption) {
  if (dialog_) dialog_->setWindowTitle(QString::fromStdString(caption));
}

void QtInfoDialog::SetInfoText(const std::string& text) {
  if (!dialog_) return;
  // The text breaks its lines with a bare CR.
  QString shown = QString::fromStdString(text);
  shown.replace('\r', '\n');
  dialog_->findChild<QLabel*>("Label0")->setText(shown);
}

void QtInfoDialog::Show() {
  if (!dialog_) return;
  if (!dialog_->isVisible()) {
    KeepOutOfTaskbar(*dialog_);
    dialog_->show();
  }
  dialog_->raise();
  dialog_->activateWindow();
}

void QtInfoDialog::Destroy() {
  if (!dialog_) return;
  // Often called from inside one of the dialog's own handlers.
  dialog_->hide();
  dialog_->deleteLater();
  dialog_ = nullptr;
}

}  // namespace stayvo
