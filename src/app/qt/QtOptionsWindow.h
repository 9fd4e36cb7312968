#pragma once
// The options window: draws the shell's models of Form1 and its controls
// and reports the user's actions to them. Controls carry their program
// names as object names ("DoPinkChk", "Btn5", ...).
#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "ui/ControlLayout.h"
#include "app/Shell.h"
#include "ui/qt/Pictures.h"
#include "ui/qt/Widgets.h"

namespace stayvo {

class QtOptionsWindow : public QWidget {
 public:
  QtOptionsWindow(Shell& shell, const Pictures& pictures);

  // Asks the window to close for a reason other than the user's close box;
  // the shell decides (and unloads).
  void CloseFor(CloseReason reason);
  // While a close event is handled: true unless CloseFor asked for it, that
  // is for the user's close (close box, Alt+F4, the compositor's close).
  bool UserClosing() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildControls();
  void Subscribe();
  void DrawWindow();
  void DrawIntervalList();
  void DrawBanner();
  void UpdateClock();
  QWidget* CreateControl(const ControlSpec& spec, QWidget* parent);
  QStatusBar* CreateStatusBar(QWidget* parent);

  Shell& shell_;
  const Pictures& pictures_;
  std::optional<CloseReason> pendingReason_;

  WrappedCheckBox* doPinkChk_ = nullptr;
  WrappedCheckBox* autoStartChk_ = nullptr;
  QComboBox* intervalList_ = nullptr;
  ClickablePicture* image1_ = nullptr;
  ClickablePicture* image2_ = nullptr;
  QLabel* timePanel_ = nullptr;
  QLabel* datePanel_ = nullptr;
  QTimer clock_;
};

}  // namespace stayvo
