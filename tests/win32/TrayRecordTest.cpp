// The tray record as it goes to the shell: its fields and the tip in the
// ANSI code page.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <string>

#include "AdapterTestSupport.h"
#include "tray/NotifyIcon.h"
#include "tray/win32/Win32Tray.h"
#include "util/win32/AnsiText.h"

namespace stayvo::win32 {
namespace {

// Assembles a little-endian 32-bit field from four bytes at offset at. The top byte is widened
// first, so shifting it by 24 stays unsigned.
std::uint32_t U32(const std::array<std::uint8_t, kNotifyIconDataSize>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::wstring TipOf(const std::array<std::uint8_t, kNotifyIconDataSize>& bytes) {
  // The tip starts after six 4-byte fields and runs to the record's end, so 88 minus 24 leaves 64
  // bytes for it.
  const char* tip = reinterpret_cast<const char*>(bytes.data() + 24);
  EXPECT_EQ(bytes[kNotifyIconDataSize - 1], 0) << "the tip must end in a NUL";
  return Utf8ToWide(AnsiToUtf8(tip));
}

TEST(NotifyIconDataTest, TheRecordGoesOutAsTheShellReadsIt) {
  const auto bytes = NotifyIconDataBytes(
      NotifyIcon::MakeRecord(0x1234, 0, 0x5678, "Stayvo - Links: AutoPing an/aus. Rechts: Optionen"));
  // The expected fields are size 88, window 0x1234, id 0, flags 7 (message, icon, tip), callback
  // message 1024 (WM_USER) and icon 0x5678.
  EXPECT_EQ(U32(bytes, 0), 88u);
  EXPECT_EQ(U32(bytes, 4), 0x1234u);
  EXPECT_EQ(U32(bytes, 8), 0u);
  EXPECT_EQ(U32(bytes, 12), 7u);
  EXPECT_EQ(U32(bytes, 16), 1024u);
  EXPECT_EQ(U32(bytes, 20), 0x5678u);
  EXPECT_EQ(TipOf(bytes), L"Stayvo - Links: AutoPing an/aus. Rechts: Optionen");
}

TEST(NotifyIconDataTest, TipsWithUmlautsArriveIntactAndLongOnesKeepSixtyThreeCharacters) {
  for (std::size_t i = 0; i < std::size(kUmlautTexts); ++i) {
    EXPECT_EQ(TipOf(NotifyIconDataBytes(NotifyIcon::MakeRecord(1, 0, 2, kUmlautTexts[i]))),
              kUmlautTextsWide[i]);
  }
  // 70 characters, umlauts among them: the first 63 remain.
  std::string tip;
  std::wstring wide;
  for (int i = 0; i < 35; ++i) {
    // Each pass appends "äb" in both UTF-8 and UTF-16, so 35 passes give 70 characters.
    tip += "\xC3\xA4" "b";
    wide += L"\u00E4b";
  }
  // 63 characters plus the NUL fill the 64 tip bytes, so the last seven characters are cut.
  EXPECT_EQ(TipOf(NotifyIconDataBytes(NotifyIcon::MakeRecord(1, 0, 2, tip))), wide.substr(0, 63));
}

}  // namespace
}  // namespace stayvo::win32
