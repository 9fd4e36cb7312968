#pragma once
// The info dialog's window. The core decides what it says and where it sits;
// this draws it, laid out in twips and converted with the screen's dpi.
#include <QDialog>
#include <QPointer>
#include <functional>

#include "ui/ControlLayout.h"
#include "info/InfoDialogView.h"
#include "ui/qt/Pictures.h"

namespace stayvo {

class QtInfoDialog : public InfoDialogView {
 public:
  explicit QtInfoDialog(const Pictures& pictures) : pictures_(pictures) {}
  ~QtInfoDialog() override;
  void SetHandlers(InfoHandlers handlers) { handlers_ = std::move(handlers); }

  void Create() override;
  double OuterWidthTwips() override;
  double OuterHeightTwips() override;
  void MoveTo(double leftTwips, double topTwips) override;
  void SetCaption(const std::string& caption) override;
  void SetInfoText(const std::string& text) override;
  void Show() override;
  void Destroy() override;

  // The dialog while it is loaded, else null.
  QDialog* Dialog() const { return dialog_; }

 private:
  QMargins FrameMargins() const;
  QWidget* CreateControl(const ControlSpec& spec, QWidget* dialog);

  const Pictures& pictures_;
  InfoHandlers handlers_;
  QPointer<QDialog> dialog_;
};

}  // namespace stayvo
