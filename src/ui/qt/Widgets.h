#pragma once
// Small widgets that behave like the classic controls the windows are laid
// out for: captions that wrap inside a fixed box, an etched frame whose line
// runs through the middle of its caption, a picture that reports clicks.
#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "ui/ControlLayout.h"

namespace stayvo {

// The dialog font the layouts are measured for: a plain sans serif of about
// 10 pixels at 96 dpi, so every text fits its box as in the classic layout.
QFont DialogFont();

// Chains the layout's tab order over the window's controls (found by their
// program names) and gives its first stop the focus for the first show.
void ApplyTabOrder(QWidget& window, const WindowLayout& layout);

// A check box whose text wraps at word boundaries when its box holds more
// than one line; the whole box takes the click.
class WrappedCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;
  // Where the box and the text are drawn, and how the text is laid out there.
  QRect IndicatorBox() const;
  QRect TextBox() const;
  int TextFlags() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// A push button whose caption wraps within the button.
class WrappedPushButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  // Where the caption is drawn, and how it is laid out there.
  QRect TextBox() const;
  int TextFlags() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// An etched frame; its top line runs through the middle of the caption
// line, so a control placed on the top edge stands in for a caption.
class EtchedFrame : public QWidget {
 public:
  explicit EtchedFrame(const QString& caption, QWidget* parent);
  const QString& Caption() const { return caption_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

// A picture stretched into its box that reports a left click.
class ClickablePicture : public QLabel {
 public:
  explicit ClickablePicture(QWidget* parent) : QLabel(parent) { setScaledContents(true); }
  std::function<void()> onClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};

}  // namespace stayvo
