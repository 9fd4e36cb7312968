#pragma once
// Every setting the program keeps, named once.
//
// The settings file is <program folder>/Stayvo.ini, named by the first read
// of the interval at start-up (on Linux a per-user copy stands in for it
// when the program folder cannot be written: settings/linux/ProfileFile.h).
// Besides it the autostart check box is kept as the user's Run value named
// after the product (settings/Autostart.cpp; on Linux an XDG autostart
// entry: settings/linux/XdgRegistry.h).
#include <cstddef>
#include <string_view>

#include "settings/IniSettings.h"

namespace stayvo {

// The interval list's position (0 to 16), written at every choice.
inline constexpr IniKey kIntervalSetting{"Options", "Interval", "-1"};
// Not 0: auto-ping is switched on at start. Only ever read.
inline constexpr IniKey kPingOnStartupSetting{"Options", "PingOnStartup", "0"};

// The interval list in seconds. Its entries and their order are fixed: the
// file stores a position in this list, so a file written by any earlier run
// must keep meaning the same interval. A stored position outside the list
// (a saved 17, a word, nothing) falls back to 0:30.
inline constexpr const char* kIntervalLiteral = "1 2 3 5 10 15 30 45 60 90 120 180 240 300 600 900 1800";
inline constexpr int kFallbackIntervalIndex = 6;

// The seconds of the list's entry at a position, read at compile time.
constexpr int IntervalLiteralSeconds(std::size_t position) {
  std::string_view words = kIntervalLiteral;
  for (; position > 0; --position) words.remove_prefix(words.find(' ') + 1);
  int seconds = 0;
  for (const char digit : words.substr(0, words.find(' '))) seconds = seconds * 10 + (digit - '0');
  return seconds;
}
static_assert(IntervalLiteralSeconds(kFallbackIntervalIndex) == 30, "the fallback entry is 0:30");

}  // namespace stayvo
