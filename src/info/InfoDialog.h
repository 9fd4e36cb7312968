#pragma once
// The info dialog: what it shows, where it sits, what its buttons open.
#include <functional>
#include <string>

#include "info/Help.h"
#include "info/InfoDialogView.h"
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

// The running system as the e-mail subject and the update search name it.
struct OsIdentity {
  std::string name;     // "Windows", "Linux"
  std::string version;  // major.minor.build, or the kernel release
  std::string query;    // added to the update search's query
};
OsIdentity WindowsIdentity(const std::string& windowsVersion);
// The release goes into an address: characters that would end or change the
// query ("+", "#", "&", blanks) are percent-encoded.
OsIdentity LinuxIdentity(const std::string& kernelRelease);
OsIdentity RunningOs(SystemPort& system);

std::string MailAddress(const OsIdentity& os);
std::string UpdateSearchAddress(const OsIdentity& os);
inline std::string MailAddress(const std::string& windowsVersion) {
  return MailAddress(WindowsIdentity(windowsVersion));
}
inline std::string UpdateSearchAddress(const std::string& windowsVersion) {
  return UpdateSearchAddress(WindowsIdentity(windowsVersion));
}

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
