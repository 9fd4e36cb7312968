/*
 * Qt widgets drawn in the classic dialog manner. WrappedCheckBox and WrappedPushButton paint their
 * own captions so that long text wraps, and they underline the access key only when the style
 * asks. EtchedFrame draws a two-tone rectangle with its caption cut into the top line.
 * ClickablePicture reports a left click released inside it. ApplyTabOrder chains the controls in
 * the layout's tab order and focuses the first one.
 */
#include "ui/qt/Widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <algorithm>

namespace stayvo {

namespace {

// The style decides whether the access key's letter is underlined or hidden.
int MnemonicFlags(const QWidget* widget, const QStyleOption& option) {
  return widget->style()->styleHint(QStyle::SH_UnderlineShortcut, &option, widget)
             ? Qt::TextShowMnemonic
             : Qt::TextHideMnemonic;
}

}  // namespace

void ApplyTabOrder(QWidget& window, const WindowLayout& layout) {
  QWidget* previous = nullptr;
  for (const ControlRef& ref : layout.tabOrder) {
    // Controls are found by object name, which must equal ControlName, such as "Btn5".
    auto* control = window.findChild<QWidget*>(QString::fromStdString(ControlName(ref)));
    // Each control is linked after the one before it, so the keyboard visits them in table order.
    if (previous) QWidget::setTabOrder(previous, control);
    previous = control;
  }
  window.findChild<QWidget*>(QString::fromStdString(ControlName(layout.tabOrder.front())))
      ->setFocus();
}

QFont DialogFont() {
  QFont font;
  // The first installed family in this list is used.
  font.setFamilies({"Liberation Sans", "Arial", "DejaVu Sans"});
  font.setPointSizeF(7.5);
  return font;
}

namespace {

// The classic gap between box and text, narrower than most styles draw it.
constexpr int kCheckBoxSpacing = 4;

}  // namespace

QRect WrappedCheckBox::IndicatorBox() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  // The classic box is 13 pixels, one less than Fusion's: shrink it to the
  // control's height rather than cut its edge off.
  const int side = std::min({style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this),
                             style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this),
                             height()});
  // Centred vertically: a height of 20 with a side of 13 puts the box at top 3.
  return QRect(0, (height() - side) / 2, side, side);
}

QRect WrappedCheckBox::TextBox() const {
  // The text starts after the box and the gap: 13 + 4 = 17.
  const int left = IndicatorBox().width() + kCheckBoxSpacing;
  return QRect(left, 0, width() - left, height());
}

int WrappedCheckBox::TextFlags() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  // Text wraps only if two lines fit; in a one-line box it stays on one line, centred.
  const bool roomForLines = height() >= 2 * fontMetrics().lineSpacing();
  return Qt::AlignLeft | Qt::AlignVCenter | (roomForLines ? Qt::TextWordWrap : 0) |
         MnemonicFlags(this, option);
}

void WrappedCheckBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // A copy with only the rectangle changed, so the style draws the box at IndicatorBox and not
  // over the whole widget.
  QStyleOptionButton indicator = option;
  indicator.rect = IndicatorBox();
  painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);

  const QRect textBox = TextBox();
  const int flags = TextFlags();
  painter.drawItemText(textBox, flags, option.palette, isEnabled(), option.text,
                       QPalette::WindowText);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // The focus rectangle hugs the text as drawn, widened by one pixel on each side and clipped to
    // the widget.
    focus.rect = fontMetrics().boundingRect(textBox, flags, option.text).adjusted(-1, 0, 1, 0) &
                 rect();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

QRect WrappedPushButton::TextBox() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  // While pressed, the caption shifts by the style's press offset so that it moves with the button
  // face.
  QRect box = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  if (isDown()) {
    box.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                  style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
  }
  return box;
}

int WrappedPushButton::TextFlags() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  return Qt::AlignCenter | Qt::TextWordWrap | MnemonicFlags(this, option);
}

void WrappedPushButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  // The style draws the button without its unwrapped caption; the caption is then drawn wrapped,
  // in the text box.
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  painter.drawItemText(TextBox(), TextFlags(), option.palette, isEnabled(), caption,
                       QPalette::ButtonText);
}

EtchedFrame::EtchedFrame(const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption) {}

void EtchedFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics metrics = fontMetrics();
  // The frame's top line sits at half the font height, so the caption is centred on it.
  const int top = metrics.height() / 2;
  const QRect box = rect().adjusted(0, top, -1, -1);
  painter.setPen(palette().color(QPalette::Light));
  // A light rectangle one pixel down and right under a mid-tone one gives every edge two colours,
  // the etched look.
  painter.drawRect(box.adjusted(1, 1, 0, 0));
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  if (caption_.isEmpty()) return;
  // The caption starts at x 8 with 2 pixels of padding each side; filling its box with the window
  // colour cuts the line behind it.
  const QRect text(8, 0, metrics.horizontalAdvance(caption_) + 4, metrics.height());
  painter.fillRect(text, palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(text, Qt::AlignCenter, caption_);
}

void ClickablePicture::mousePressEvent(QMouseEvent* event) {
  // Only a left press arms a click; any other button disarms it.
  pressed_ = event->button() == Qt::LeftButton;
}

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
  // A click needs a left press and a left release inside the widget, so dragging out before
  // releasing cancels it.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (click && onClick) onClick();
}

}  // namespace stayvo
