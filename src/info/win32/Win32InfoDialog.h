#pragma once
// The info dialog as a Win32 window, laid out in twips and converted with the
// screen's twips per pixel. The core decides its text, caption and place.
#include <functional>

#include "info/InfoDialogView.h"
#include "ui/ControlLayout.h"
#include "util/SystemPorts.h"
#include "util/win32/Win32Api.h"

namespace stayvo::win32 {

class Win32InfoDialog : public InfoDialogView {
 public:
  struct Art {
    HICON icon = nullptr;
    HCURSOR logoPointer = nullptr;
    int logoResource = 0;  // RCDATA holding the logo's JPEG
  };
  // owner is an invisible window that keeps the dialog out of the task bar.
  Win32InfoDialog(HINSTANCE instance, HWND owner, Art art);
  void SetHandlers(InfoHandlers handlers) { handlers_ = std::move(handlers); }
  // Null while the dialog is not loaded.
  HWND Handle() const { return window_; }

  void Create() override;
  double OuterWidthTwips() override;
  double OuterHeightTwips() override;
  void MoveTo(double leftTwips, double topTwips) override;
  void SetCaption(const std::string& caption) override;
  void SetInfoText(const std::string& text) override;
  void Show() override;
  void Destroy() override;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void CreateControls();
  void CreateFromLayout(const ControlSpec& spec, DWORD group);

  HINSTANCE instance_;
  HWND owner_;
  Art art_;
  InfoHandlers handlers_;
  HWND window_ = nullptr;
  HWND label_ = nullptr;
  HWND logo_ = nullptr;
  HWND toolTips_ = nullptr;
  HFONT buttonFont_ = nullptr;
  HFONT textFont_ = nullptr;
  HBITMAP logoBitmap_ = nullptr;
  ScreenMetrics screen_;  // measured when the dialog is created
};

}  // namespace stayvo::win32
