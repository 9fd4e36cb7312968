#pragma once
// The info dialog InfoFormFreeware: its controls in twips.
#include "ui/ControlLayout.h"
#include "info/InfoDialog.h"

namespace stayvo {

inline constexpr ControlSpec kInfoControls[] = {
    // The vendor logo down the left edge.
    {.name = "Image1",
     .kind = ControlKind::kPicture,
     .place = {90, 120, 915, 6135},
     .toolTip = "Klicken Sie hier, um noch mehr interessante Quorva-Programme kennenzulernen ...",
     .picture = LayoutPicture::kLogo},
    // The info text; it wraps within the label.
    {.name = "Label",
     .index = 0,
     .kind = ControlKind::kLabel,
     .place = {1140, 120, 8115, 5415},
     .font = {"Arial", 9.75}},
    // A rule from (1140, 5580) to (9300, 5580), above the buttons.
    {.name = "Line1", .kind = ControlKind::kLine, .place = {1140, 5580, 8160, 0}},
    {.name = "Btn",
     .index = kInfoUpdateButton,
     .kind = ControlKind::kPushButton,
     .place = {1140, 5700, 2655, 555},
     .text = "Auf Quorva nach neuer &Version dieser Software suchen"},
    {.name = "Btn",
     .index = kInfoMailButton,
     .kind = ControlKind::kPushButton,
     .place = {6480, 5700, 1575, 555},
     .text = "&E-Mail an Quorva schreiben"},
    {.name = "Btn",
     .index = kInfoCloseButton,
     .kind = ControlKind::kPushButton,
     .place = {8190, 5700, 1125, 555},
     .text = "&Fenster schliessen"},
};

// Update search, e-mail, close.
inline constexpr ControlRef kInfoTabOrder[] = {
    {"Btn", kInfoUpdateButton},
    {"Btn", kInfoMailButton},
    {"Btn", kInfoCloseButton},
};

inline constexpr WindowLayout kInfoLayout{
    .clientWidth = 9390,
    .clientHeight = 6360,
    .caption = "Info",
    .controls = kInfoControls,
    .tabOrder = kInfoTabOrder,
};

}  // namespace stayvo
