#pragma once
#include <functional>
#include <string>

namespace stayvo {

// The toolkit's info dialog; the core decides what it shows and where.
class InfoDialogView {
 public:
  virtual ~InfoDialogView() = default;
  // Creates the dialog, hidden.
  virtual void Create() = 0;
  // Outer width and height in twips, frame included.
  virtual double OuterWidthTwips() = 0;
  virtual double OuterHeightTwips() = 0;
  virtual void MoveTo(double leftTwips, double topTwips) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetInfoText(const std::string& text) = 0;
  // Shows it modeless, without owner.
  virtual void Show() = 0;
  // Destroys it; its controls and texts are gone.
  virtual void Destroy() = 0;
};

// What the views report back: a click on a button (index of the Btn array),
// on the logo, and the close box.
struct InfoHandlers {
  std::function<void(int)> onButton;
  std::function<void()> onLogo;
  std::function<void()> onCloseBox;
};

}  // namespace stayvo
