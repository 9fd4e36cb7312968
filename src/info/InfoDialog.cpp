/*
 * Builds what the info dialog shows and where it sits, and the mail and update-search addresses
 * its buttons open. InfoDialog loads its view lazily on the first ShowInfo: it creates the view,
 * places it from the view's outer size, sets caption and text, and then marks itself loaded. Later
 * calls only show the view again. Unload destroys the view and then runs the onUnloaded callback.
 */
#include "info/InfoDialog.h"

#include <cmath>

#include "info/Links.h"
#include "util/NumberText.h"
#include "util/Platform.h"
#include "util/Text.h"
#include "util/Version.h"

namespace stayvo {

namespace {
// Lines break with a bare CR; each view turns it into its own line break.
constexpr const char* kLineBreak = "\r";
}

// Example: a screen 15360 twips wide and a window 9505 wide leave 5855; halved this is 2927.5,
// which is truncated to 2927.
WindowPlace CenterOnScreen(const ScreenMetrics& screen, double outerWidthTwips,
                           double outerHeightTwips) {
  // Rounded to a whole twip (halves to even), then halved toward zero.
  return {std::trunc(RoundHalfEven(screen.widthTwips - outerWidthTwips) / 2.0),
          std::trunc(RoundHalfEven(screen.heightTwips - outerHeightTwips) / 2.0)};
}

WindowPlace InfoDialogPlace(const ScreenMetrics& screen, double outerWidthTwips,
                            double outerHeightTwips) {
  // Twips divided by twips per pixel; e.g. 9600 twips at 15 per pixel is 640 pixels.
  const float heightPixels = static_cast<float>(screen.heightTwips / screen.twipsPerPixelY);
  const float widthPixels = static_cast<float>(screen.widthTwips / screen.twipsPerPixelX);
  // One dimension at or below its limit is enough, so 1024 x 480 also goes to the corner.
  if (heightPixels <= 480 || widthPixels <= 640) return {0, 0};
  return CenterOnScreen(screen, outerWidthTwips, outerHeightTwips);
}

std::string InfoCaption() { return std::string("Info über ") + kProductName; }

std::string InfoText(int year) {
  const std::string description = kProductDescription;
  std::string text = kProductName;
  text += VersionText(kVersionShortForm);
  text += " \xE2\x80\x93";  // a space and an en dash
  text += IfThen(" ", !description.empty(), "");
  // The blank before the description appears only when there is one.
  text += description;
  text += std::string(kLineBreak) + kLineBreak;
  text += "Copyright \xC2\xA9 " + std::to_string(kFirstCopyrightYear) +
          IfThen("-" + std::to_string(year), year > kFirstCopyrightYear, "") + " " +
          kCopyrightHolder + ".";
  text += kAuthorLine;
  text += std::string(kLineBreak) + kLineBreak;
  text +=
      "Dieses Programm ist Freeware: Sie d\xC3\xBCrfen es kostenlos benutzen und unver\xC3\xA4ndert "
      "weitergeben. Die Benutzung erfolgt auf eigene Gefahr; f\xC3\xBCr Sch\xC3\xA4" "den durch "
      "den Gebrauch wird keine Haftung \xC3\xBC" "bernommen.";
  text += std::string(kLineBreak) + kLineBreak;
  text += "Verbesserungsvorschl\xC3\xA4ge sind mir immer gern willkommen. Weitere Tools und "
          "Informationen finden Sie auf " +
          ToUpperAscii(kMakerSite);
  return text;
}

OsIdentity WindowsIdentity(const std::string& windowsVersion) {
  return {"Windows", windowsVersion, ""};
}

OsIdentity LinuxIdentity(const std::string& kernelRelease) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string version;
  // Unreserved URL characters pass unchanged; every other byte, UTF-8 bytes included, becomes %XX
  // in upper-case hex, e.g. 5.15.0+x becomes 5.15.0%2Bx.
  for (const char c : kernelRelease) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
                       (byte >= 'A' && byte <= 'Z') || c == '-' || c == '.' || c == '_' ||
                       c == '~';
    if (plain) {
      version += c;
    } else {
      version += '%';
      version += kHex[byte >> 4];
      version += kHex[byte & 0x0F];
    }
  }
  return {"Linux", version, "&os=linux"};
}

OsIdentity RunningOs(SystemPort& system) {
  const std::string release = system.KernelRelease();
  // An empty kernel release is taken to mean Windows, whose version then comes from
  // WindowsVersionText.
  if (release.empty()) return WindowsIdentity(WindowsVersionText(system));
  return LinuxIdentity(release);
}

std::string MailAddress(const OsIdentity& os) {
  return std::string("mailto:") + kSupportMailbox + "?subject=" + "Ihre Software " +
         kProductName + VersionText(kVersionShortForm) + " unter " + os.name + " " + os.version;
}

std::string UpdateSearchAddress(const OsIdentity& os) {
  // The whole filled address is lowercased, including the product name, the version and the hex
  // digits of escapes, so %2B reaches the query as %2b.
  return ToLowerAscii(FillTemplate(std::string(kMakerSite) + kUpdateSearchPath + os.query,
                                   {kProductName, VersionText(kVersionAlone), os.version}));
}

void InfoDialog::ShowInfo() {
  if (!loaded_) {
    view_.Create();
    const auto place =
        InfoDialogPlace(system_.Screen(), view_.OuterWidthTwips(), view_.OuterHeightTwips());
    view_.MoveTo(place.leftTwips, place.topTwips);
    view_.SetCaption(InfoCaption());
    view_.SetInfoText(InfoText(system_.LocalYear()));
    loaded_ = true;
  }
  view_.Show();
}

// index is the button's Btn array index from the view; values without a case, such as 2, do
// nothing.
void InfoDialog::OnButtonClick(int index) {
  switch (index) {
    case kInfoMailButton: help_.ShellOpen(MailAddress(RunningOs(system_)), 0); break;
    case kInfoUpdateButton: help_.ShellOpen(UpdateSearchAddress(RunningOs(system_)), 0); break;
    case kInfoCloseButton: Unload(); break;
    default: break;
  }
}

void InfoDialog::Unload() {
  // Guarded so that a second close does nothing and onUnloaded runs once per load.
  if (!loaded_) return;
  // loaded_ clears before Destroy, so a handler reentered during destruction sees the dialog as
  // unloaded.
  loaded_ = false;
  view_.Destroy();
  if (onUnloaded_) onUnloaded_();
}

}  // namespace stayvo
