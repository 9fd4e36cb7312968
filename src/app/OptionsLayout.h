#pragma once
// The options window Form1: its controls in pixels at 96 dpi.
#include "ui/ControlLayout.h"

namespace stayvo {

// The button array Btn: each index is the button's place in it.
enum OptionsButton {
  kExitButton = 0,
  kHideButton = 3,
  kInfoButton = 5,
  kHelpButton = 10,
};

inline constexpr ControlSpec kOptionsControls[] = {
    // Clock and date.
    {.name = "StatusBar1", .kind = ControlKind::kStatusBar, .place = {0, 172, 322, 21}},
    {.name = "Btn",
     .index = kExitButton,
     .kind = ControlKind::kPictureButton,
     .place = {268, 88, 49, 37},
     .toolTip = "Beenden",
     .picture = LayoutPicture::kExitButton},
    // The timer's group: the interval and its check box.
    {.name = "Frame2", .kind = ControlKind::kFrame, .place = {55, 5, 209, 97}},
    // The "Timer aktiv" box (auto-ping on or off), on the frame's top edge
    // in place of a caption.
    {.name = "DoPinkChk",
     .kind = ControlKind::kCheckBox,
     .parent = "Frame2",
     .place = {12, 0, 73, 13},
     .text = "&Timer aktiv"},
    {.name = "IntervalList",
     .kind = ControlKind::kDropDownList,
     .parent = "Frame2",
     .place = {12, 64, 53, 21}},
    // The unit beside the interval list.
    {.name = "Label2",
     .kind = ControlKind::kLabel,
     .parent = "Frame2",
     .place = {68, 68, 36, 13},
     .text = "min:sek"},
    // The interval question; its box reaches one pixel into the list below.
    {.name = "Label1",
     .kind = ControlKind::kLabel,
     .parent = "Frame2",
     .place = {12, 16, 189, 49},
     .text = "In welchen Abständen soll das Signal zum Aufrechterhalten der Verbindung gesendet "
             "werden?"},
    // The options group around the autostart box.
    {.name = "Frame1",
     .kind = ControlKind::kFrame,
     .place = {55, 112, 209, 53},
     .text = "Optionen"},
    {.name = "AutoStartChk",
     .kind = ControlKind::kCheckBox,
     .parent = "Frame1",
     .place = {12, 16, 193, 29},
     .text = "Soll das Tool &automatisch aufgerufen werden?"},
    {.name = "Btn",
     .index = kInfoButton,
     .kind = ControlKind::kPictureButton,
     .place = {268, 4, 49, 37},
     .toolTip = "Info",
     .picture = LayoutPicture::kInfoButton},
    {.name = "Btn",
     .index = kHelpButton,
     .kind = ControlKind::kPictureButton,
     .place = {268, 44, 49, 37},
     .toolTip = "Hilfe",
     .picture = LayoutPicture::kHelpButton},
    {.name = "Btn",
     .index = kHideButton,
     .kind = ControlKind::kPictureButton,
     .place = {268, 128, 49, 37},
     .toolTip = "Fenster schließen",
     .picture = LayoutPicture::kHideButton},
    // The partner banner: outside the client area, hidden at start-up.
    {.name = "Image2",
     .kind = ControlKind::kPicture,
     .place = {340, 208, 31, 55},
     .toolTip = "Klicken Sie hier für die neuesten Nachrichten unseres Partner-Magazins ...",
     .picture = LayoutPicture::kBanner},
    // The vendor logo down the left edge.
    {.name = "Image1",
     .kind = ControlKind::kPicture,
     .place = {4, 4, 46, 164},
     .toolTip = "Klicken Sie hier, um noch mehr interessante Quorva-Programme kennenzulernen ...",
     .picture = LayoutPicture::kLogo},
};

inline constexpr ControlRef kOptionsTabOrder[] = {
    {"DoPinkChk"},          {"IntervalList"},       {"AutoStartChk"},       {"Btn", kInfoButton},
    {"Btn", kHelpButton},   {"Btn", kExitButton},   {"Btn", kHideButton},
};

inline constexpr WindowLayout kOptionsLayout{
    .clientWidth = 322,
    .clientHeight = 193,
    .caption = "",
    .controls = kOptionsControls,
    .tabOrder = kOptionsTabOrder,
};

}  // namespace stayvo
