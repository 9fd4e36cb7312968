/*
 * Checks the declared layouts of the options window and the info window against rules every window
 * must keep, and the twips-to-pixels conversion both front ends use. Each rule is a parameterized
 * test run once per WindowCase entry, with the instance named after its window. Positions are
 * compared after PlaceInClient turns a control's place into client coordinates, while a control's
 * own place is relative to its parent frame.
 */
#include <gtest/gtest.h>

#include "ui/Twips.h"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/OptionsLayout.h"
#include "info/InfoLayout.h"

namespace stayvo {
namespace {

// One window under test, with the button indexes its layout must use and the name of the one
// control allowed outside.
struct WindowCase {
  const char* window;
  const WindowLayout* layout;
  std::set<int> buttonIndexes;  // the handlers' enum
  const char* outside;          // the one control placed outside the client area, or nullptr
};

const WindowCase kWindows[] = {
    {"Form1", &kOptionsLayout, {kExitButton, kHideButton, kInfoButton, kHelpButton}, "Image2"},
    {"InfoFormFreeware", &kInfoLayout, {kInfoMailButton, kInfoUpdateButton, kInfoCloseButton},
     nullptr},
};

// Lets gtest print a case by its window name instead of raw bytes.
void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.window; }

// inner is relative to outer's origin, so only outer's width and height count, and touching the
// far edge still counts as inside.
bool Contains(const LayoutRect& outer, const LayoutRect& inner) {
  return inner.left >= 0 && inner.top >= 0 && inner.Right() <= outer.width &&
         inner.Bottom() <= outer.height;
}

// Width and height of the common part; zero or less when they do not meet.
std::pair<int, int> Overlap(const LayoutRect& a, const LayoutRect& b) {
  // For example, a at 0,0 of size 10 x 10 and b at 8,5 of size 10 x 10 give 2 by 5; rectangles
  // that only touch give 0.
  return {std::min(a.Right(), b.Right()) - std::max(a.left, b.left),
          std::min(a.Bottom(), b.Bottom()) - std::max(a.top, b.top)};
}

class LayoutTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(LayoutTest, NamesAreUniqueAndParentsAreFramesCreatedBeforeTheirContents) {
  const WindowLayout& layout = *GetParam().layout;
  std::set<std::string> seen;
  for (const ControlSpec& control : layout.controls) {
    SCOPED_TRACE(ControlName(control));
    EXPECT_TRUE(seen.insert(ControlName(control)).second) << "twice";
    if (control.parent == nullptr) continue;
    const ControlSpec* frame = FindControl(layout, control.parent);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->kind, ControlKind::kFrame);
    // Both pointers point into the same controls list, so the comparison checks that the frame
    // comes earlier in creation order.
    EXPECT_LT(frame, &control) << "created after its contents";
  }
}

TEST_P(LayoutTest, EveryControlLiesInsideItsParentOnlyTheBannerOutside) {
  const WindowCase& c = GetParam();
  const LayoutRect client{0, 0, c.layout->clientWidth, c.layout->clientHeight};
  for (const ControlSpec& control : c.layout->controls) {
    SCOPED_TRACE(ControlName(control));
    // The banner must not overlap the client area at all; a zero or negative width or height means
    // they only touch or lie apart.
    if (c.outside != nullptr && Matches(control, c.outside)) {
      const auto [width, height] = Overlap(client, PlaceInClient(*c.layout, control));
      EXPECT_TRUE(width <= 0 || height <= 0) << "reaches into the client area";
      continue;
    }
    const ControlSpec* frame = control.parent ? FindControl(*c.layout, control.parent) : nullptr;
    // Checked twice: against the parent frame or the client area, and again in client coordinates.
    EXPECT_TRUE(Contains(frame ? frame->place : client, control.place));
    EXPECT_TRUE(Contains(client, PlaceInClient(*c.layout, control)));
  }
}

TEST_P(LayoutTest, NoTwoControlsOverlapButFramesAndTheirContents) {
  const WindowLayout& layout = *GetParam().layout;
  for (auto a = layout.controls.begin(); a != layout.controls.end(); ++a) {
    for (auto b = a + 1; b != layout.controls.end(); ++b) {
      // A frame and a control inside it overlap by design, so that pair is skipped, but two
      // controls in the same frame are still compared.
      if ((a->parent && Matches(*b, a->parent)) || (b->parent && Matches(*a, b->parent))) continue;
      const auto [width, height] = Overlap(PlaceInClient(layout, *a), PlaceInClient(layout, *b));
      if (width <= 0 || height <= 0) continue;
      // A label may reach one pixel into its neighbour: the views let clicks
      // through labels.
      const bool label = a->kind == ControlKind::kLabel || b->kind == ControlKind::kLabel;
      // A label reaching 1 pixel into a button over 20 pixels passes; 2 by 20 does not.
      EXPECT_TRUE(label && std::min(width, height) <= 1)
          << ControlName(*a) << " and " << ControlName(*b) << " overlap by " << width << " x "
          << height;
    }
  }
}

TEST_P(LayoutTest, TabOrderListsExactlyTheFocusableControlsOnce) {
  const WindowLayout& layout = *GetParam().layout;
  std::vector<std::string> focusable;
  for (const ControlSpec& control : layout.controls) {
    if (Focusable(control.kind)) focusable.push_back(ControlName(control));
  }
  std::vector<std::string> order;
  for (const ControlRef& ref : layout.tabOrder) {
    EXPECT_NE(FindControl(layout, ref), nullptr) << ControlName(ref);
    order.push_back(ControlName(ref));
  }
  // Sorting both lists before comparing them catches a missing, extra or doubled entry in the tab
  // order.
  std::sort(focusable.begin(), focusable.end());
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, focusable);
}

TEST_P(LayoutTest, ButtonsAreTheHandlersIndexesAndAccessKeysAreUnique) {
  const WindowCase& c = GetParam();
  std::set<int> buttons;
  std::set<char> accessKeys;
  for (const ControlSpec& control : c.layout->controls) {
    SCOPED_TRACE(ControlName(control));
    const bool button = control.kind == ControlKind::kPictureButton ||
                        control.kind == ControlKind::kPushButton;
    // A control is a button exactly when its name is Btn, and its index must be one of the handler
    // enum's values.
    EXPECT_EQ(button, std::string(control.name) == "Btn");
    if (button) buttons.insert(control.index);
    // A picture button shows its picture and tells what it does in its tool tip.
    if (control.kind == ControlKind::kPictureButton) {
      EXPECT_STREQ(control.text, "");
      EXPECT_NE(control.picture, LayoutPicture::kNone);
      EXPECT_STRNE(control.toolTip, "");
    }
    const std::string text = control.text;
    const auto amp = text.find('&');
    if (amp == std::string::npos) continue;
    EXPECT_EQ(text.find('&', amp + 1), std::string::npos) << "two access keys";
    ASSERT_LT(amp + 1, text.size());
    // The character after the single & is lower-cased, so &O and &o clash, and keys must be unique
    // across the whole window.
    EXPECT_TRUE(accessKeys.insert(std::tolower(static_cast<unsigned char>(text[amp + 1]))).second)
        << "access key used twice: " << text;
  }
  // The set of button indexes must equal the window's expected set exactly.
  EXPECT_EQ(buttons, c.buttonIndexes);
}

INSTANTIATE_TEST_SUITE_P(Windows, LayoutTest, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.window); });

// Twips to pixels, for both front ends.
TEST(TwipsTest, ScreenResolutionAndItsFallback) {
  struct Case {
    double dpi;
    double twipsPerPixel;
  };
  // Twips per pixel are 1440 / dpi: 96 gives 15, 144 gives 10 and 120 gives 12, while a zero or
  // negative dpi falls back to 15.
  for (const Case& c : {Case{96, 15}, Case{144, 10}, Case{120, 12}, Case{0, 15}, Case{-1, 15}}) {
    const ScreenMetrics screen = ScreenInTwips(c.dpi, c.dpi, 1024, 768);
    EXPECT_EQ(screen.twipsPerPixelX, c.twipsPerPixel) << c.dpi;
    EXPECT_EQ(screen.twipsPerPixelY, c.twipsPerPixel) << c.dpi;
    EXPECT_EQ(screen.widthTwips, 1024 * c.twipsPerPixel) << c.dpi;
  }
}

TEST(TwipsTest, BoxesThatTouchInTwipsTouchInPixels) {
  const ScreenMetrics screen = ScreenInTwips(144, 144, 1920, 1080);  // 10 twips a pixel
  // Two boxes side by side whose edges fall between pixels.
  const LayoutRect left = TwipsToPixels(screen, {105, 0, 1575, 555});
  const LayoutRect right = TwipsToPixels(screen, {1680, 0, 1575, 555});
  // Edges rather than widths are converted. The first box runs from 105 to 1680 twips, which
  // become 10.5 and 168, so 11 to 168, width 157. The second runs from 1680 to 3255, which become
  // 168 and 325.5, so 168 to 326, width 158.
  EXPECT_EQ(left.Right(), right.left);
  EXPECT_EQ(left.left, 11);  // 10.5 rounds away from zero
  EXPECT_EQ(left.width, 157);
  EXPECT_EQ(right.width, 158);
}

}  // namespace
}  // namespace stayvo
