/*
 * Qt widgets drawn to fixed, classic metrics: a check box and a push button that wrap their text,
 * an etched group frame, and a picture that reports left clicks. Helpers set the tab order and
 * supply the dialog font.
 */
#include "app/qt/Widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace stayvo {

namespace {

// Mnemonic underlines are shown or hidden as the widget's style hints.
int MnemonicFlags(const QWidget* widget, const QStyleOption& option) {
  return widget->style()->styleHint(QStyle::SH_UnderlineShortcut, &option, widget)
             ? Qt::TextShowMnemonic
             : Qt::TextHideMnemonic;
}

}  // namespace

// Controls are found by object name, and each is chained after the one before it, giving the
// layout's order.
void ApplyTabOrder(QWidget& window, const WindowLayout& layout) {
  QWidget* previous = nullptr;
  for (const ControlRef& ref : layout.tabOrder) {
    auto* control = window.findChild<QWidget*>(QString::fromStdString(ControlName(ref)));
    if (previous) QWidget::setTabOrder(previous, control);
    previous = control;
  }
  // The first entry in the tab order gets the initial focus.
  window.findChild<QWidget*>(QString::fromStdString(ControlName(layout.tabOrder.front())))
      ->setFocus();
}

QFont DialogFont() {
  QFont font;
  font.setFamilies({"Liberation Sans", "Arial", "DejaVu Sans"});
  // A fractional point size; the families are tried in the order given.
  font.setPointSizeF(7.5);
  return font;
}

void WrappedCheckBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // The indicator keeps the style's own size; only its place and the gap to the text are fixed
  // here.
  const int indicatorWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
  const int indicatorHeight = style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, this);
  // The classic gap between box and text, narrower than most styles draw it.
  const int spacing = 4;

  QStyleOptionButton indicator = option;
  // Flush left and centred vertically: in a 29-pixel-high box with a 13-pixel indicator it starts
  // at y = (29 - 13) / 2 = 8.
  indicator.rect = QRect(0, (height() - indicatorHeight) / 2, indicatorWidth, indicatorHeight);
  painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);

  const QRect textBox(indicatorWidth + spacing, 0, width() - indicatorWidth - spacing, height());
  // Wrapping is used only when two lines fit: a 13-pixel-high box with 15-pixel line spacing stays
  // on one line.
  const bool roomForLines = height() >= 2 * fontMetrics().lineSpacing();
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | (roomForLines ? Qt::TextWordWrap : 0) |
                    MnemonicFlags(this, option);
  painter.drawItemText(textBox, flags, option.palette, isEnabled(), option.text,
                       QPalette::WindowText);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // The focus frame hugs the drawn text, is widened by one pixel on each side, and is clipped to
    // the widget.
    focus.rect = fontMetrics().boundingRect(textBox, flags, option.text).adjusted(-1, 0, 1, 0) &
                 rect();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

void WrappedPushButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  // The style draws the bevel with no text, and the caption is drawn afterwards so that it can be
  // word-wrapped.
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  QRect box = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  // A pressed button shifts its caption by the style's own button-shift offsets.
  if (isDown()) {
    box.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                  style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
  }
  painter.drawItemText(box, Qt::AlignCenter | Qt::TextWordWrap | MnemonicFlags(this, option),
                       option.palette, isEnabled(), caption, QPalette::ButtonText);
}

EtchedFrame::EtchedFrame(const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption) {}

void EtchedFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics metrics = fontMetrics();
  // The border starts half a text line down, so the caption sits across its top edge.
  const int top = metrics.height() / 2;
  const QRect box = rect().adjusted(0, top, -1, -1);
  painter.setPen(palette().color(QPalette::Light));
  // A Light rectangle one pixel right and down, under a Mid one, gives the etched line.
  painter.drawRect(box.adjusted(1, 1, 0, 0));
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  // With an empty caption only the frame is drawn.
  if (caption_.isEmpty()) return;
  // The caption starts at x = 8 with 2 pixels of padding on each side; its background is filled to
  // break the line.
  const QRect text(8, 0, metrics.horizontalAdvance(caption_) + 4, metrics.height());
  painter.fillRect(text, palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(text, Qt::AlignCenter, caption_);
}

void ClickablePicture::mousePressEvent(QMouseEvent* event) {
  // Only a left press arms the click.
  pressed_ = event->button() == Qt::LeftButton;
}

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
  // A click needs the left button pressed and released over the picture; releasing outside cancels
  // it.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (click && onClick) onClick();
}

}  // namespace stayvo
