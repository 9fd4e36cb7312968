#pragma once
// A window's controls as data: where each sits, what it says, which picture it
// shows and the order the keyboard visits them. Both front ends build their
// windows from these tables, so the two builds cannot drift apart.
#include <span>
#include <string>
#include <string_view>

namespace stayvo {

enum class ControlKind {
  kStatusBar,
  kFrame,
  kCheckBox,
  kDropDownList,
  kLabel,
  kPictureButton,  // push button with a picture and no caption
  kPushButton,     // push button with a caption
  kPicture,        // clickable picture with its own mouse pointer
  kLine,           // horizontal line; its height is 0
};

// Takes the keyboard focus, so it belongs in the tab order.
constexpr bool Focusable(ControlKind kind) {
  return kind == ControlKind::kCheckBox || kind == ControlKind::kDropDownList ||
         kind == ControlKind::kPictureButton || kind == ControlKind::kPushButton;
}

// The program's pictures by name; each build maps them to its own resources.
enum class LayoutPicture {
  kNone,
  kExitButton,
  kHideButton,
  kInfoButton,
  kHelpButton,
  kLogo,
  kBanner,
};

// Left, top, width, height in the window's unit (pixels or twips).
struct LayoutRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  constexpr int Right() const { return left + width; }
  constexpr int Bottom() const { return top + height; }
};

struct LayoutFont {
  const char* face = nullptr;  // nullptr: the window's own font
  double points = 0;
};

inline constexpr int kNoIndex = -1;

struct ControlSpec {
  const char* name;
  int index = kNoIndex;  // element of a control array such as Btn
  ControlKind kind = ControlKind::kLabel;
  const char* parent = nullptr;  // the frame holding it; nullptr: the client area
  LayoutRect place = {};         // relative to the parent's top-left corner
  const char* text = "";         // "&" marks the access key
  const char* toolTip = "";
  LayoutPicture picture = LayoutPicture::kNone;
  LayoutFont font = {};
};

struct ControlRef {
  const char* name;
  int index = kNoIndex;
};

struct WindowLayout {
  int clientWidth;
  int clientHeight;
  const char* caption;  // until the program sets its own
  std::span<const ControlSpec> controls;  // in the order they are created
  std::span<const ControlRef> tabOrder;
};

constexpr bool Matches(const ControlSpec& control, std::string_view name, int index = kNoIndex) {
  return name == control.name && index == control.index;
}

// nullptr when the layout has no such control.
constexpr const ControlSpec* FindControl(const WindowLayout& layout, std::string_view name,
                                         int index = kNoIndex) {
  for (const ControlSpec& control : layout.controls) {
    if (Matches(control, name, index)) return &control;
  }
  return nullptr;
}

constexpr const ControlSpec* FindControl(const WindowLayout& layout, const ControlRef& ref) {
  return FindControl(layout, ref.name, ref.index);
}

// The place in the client area: a control inside a frame is placed relative to it.
constexpr LayoutRect PlaceInClient(const WindowLayout& layout, const ControlSpec& control) {
  LayoutRect place = control.place;
  if (control.parent != nullptr) {
    if (const ControlSpec* frame = FindControl(layout, control.parent)) {
      const LayoutRect outer = PlaceInClient(layout, *frame);
      place.left += outer.left;
      place.top += outer.top;
    }
  }
  return place;
}

// One name for a control and its array index: "DoPinkChk", "Btn5", "Label0".
inline std::string ControlName(std::string_view name, int index) {
  std::string joined(name);
  if (index != kNoIndex) joined += std::to_string(index);
  return joined;
}
inline std::string ControlName(const ControlSpec& control) {
  return ControlName(control.name, control.index);
}
inline std::string ControlName(const ControlRef& ref) { return ControlName(ref.name, ref.index); }

}  // namespace stayvo
