#pragma once
// The info dialog: what it shows, where it sits, what its buttons open.
#include <functional>
#include <string>

#include "app/UiPort.h"
#include "info/Help.h"
#include "util/SystemPorts.h"

namespace stayvo {

inline constexpr const char* kProductDescription = "Hält Ihre Internetverbindung stabil ...";

enum InfoButton { kInfoMailButton = 0, kInfoUpdateButton = 1, kInfoCloseButton = 3 };

struct WindowPlace {
  double leftTwips = 0;
  double topTwips = 0;
};

// Top-left corner on small screens (at most 640 x 480 pixels), else centred.
WindowPlace InfoDialogPlace(const ScreenMetrics& screen, double outerWidthTwips,
                            double outerHeightTwips);
// Left and top that put a window of this outer size in the middle of the screen.
WindowPlace CenterOnScreen(const ScreenMetrics& screen, double outerWidthTwips,
                           double outerHeightTwips);

std::string InfoCaption();
std::string InfoText(int year);
std::string MailAddress(const std::string& windowsVersion);
std::string UpdateSearchAddress(const std::string& windowsVersion);

class InfoDialog {
 public:
  // onUnloaded runs after the dialog has been closed and destroyed.
  InfoDialog(InfoDialogView& view, SystemPort& system, Help& help,
             std::function<void()> onUnloaded)
      : view_(view), system_(system), help_(help), onUnloaded_(std::move(onUnloaded)) {}

  // Loads the dialog unless it is loaded, then shows it modeless; returns at once.
  void ShowInfo();
  bool Loaded() const { return loaded_; }
  void OnButtonClick(int index);
  void OnLogoClick() { help_.OpenMakerSite(); }
  // The frame's close box: the same as the close button.
  void OnCloseBox() { Unload(); }

 private:
  void Unload();

  InfoDialogView& view_;
  SystemPort& system_;
  Help& help_;
  std::function<void()> onUnloaded_;
  bool loaded_ = false;
};

}  // namespace stayvo
