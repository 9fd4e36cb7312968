#pragma once
// A green icon over a program that cannot send a single echo would be a lie:
// when auto-ping is switched on (by a click or at start) and neither a ping
// socket nor the echo helper can send, one message says why and how to fix it,
// once per run. It is not modal, so the schedule and the tray go on; echoes
// start by themselves as soon as a fix takes effect.
#include <QMessageBox>
#include <QPointer>
#include <string>

namespace stayvo {

class CheckBox;

class NoEchoNotice {
 public:
  NoEchoNotice(CheckBox& autoPingBox, std::string echoHelperPath);

  // The message box while it is shown (tests).
  QMessageBox* Box() const { return box_; }

 private:
  void AutoPingChanged();

  CheckBox& autoPingBox_;
  std::string echoHelperPath_;
  bool checked_ = false;
  QPointer<QMessageBox> box_;
};

}  // namespace stayvo
