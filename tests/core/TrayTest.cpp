/*
 * Tests NotifyIcon against a FakeTray that records every tray call with its record, every message
 * passed on and the procedure restored, plus CountingHandlers that count clicks. HookWindow runs
 * first in most tests so the records and window procedure have a window to match. The tests pin
 * the record fields, tip truncation by characters, dispatch only on button presses, and restoring
 * the previous procedure on unhook.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "tray/NotifyIcon.h"

namespace stayvo {
namespace {

// The icon id argument is ignored, so tests can only check how many clicks of each button arrived.
struct CountingHandlers : TrayHandlers {
  void OnTrayLeftClick(std::uint32_t) override { ++left; }
  void OnTrayRightClick(std::uint32_t) override { ++right; }
  int left = 0;
  int right = 0;
};

struct NotifyIconTest : ::testing::Test {
  testing::EventLog log;
  testing::FakeTray tray{log};
  CountingHandlers handlers;
  // Members initialise in declaration order, so log, tray and handlers exist before icon is built
  // from them.
  NotifyIcon icon{tray, handlers};
};

TEST_F(NotifyIconTest, RecordCarriesTheHookedWindowFlagsAndCallback) {
  icon.HookWindow(0x42);
  icon.NotifyIconAdd(0, 0x77, "tip");
  icon.NotifyIconDelete(0);
  ASSERT_EQ(tray.calls.size(), 2u);
  for (const auto& [message, record] : tray.calls) {
    EXPECT_EQ(record.cbSize, 88u);
    EXPECT_EQ(record.hWnd, 0x42u);
    EXPECT_EQ(record.uFlags, 7u);
    EXPECT_EQ(record.uCallbackMessage, 1024u);
  }
  EXPECT_EQ(tray.calls[0].first, kNimAdd);
  EXPECT_EQ(tray.calls[0].second.hIcon, 0x77u);
  EXPECT_EQ(tray.calls[0].second.szTip, "tip");
  EXPECT_EQ(tray.calls[1].first, kNimDelete);
  // Only the add call carries tip text; the delete record's tip stays empty.
  EXPECT_EQ(tray.calls[1].second.szTip, "");
}

TEST_F(NotifyIconTest, TipIsCutToSixtyThreeCharacters) {
  const std::string seventy(70, 'x');
  icon.NotifyIconModify(0, 1, seventy);
  EXPECT_EQ(tray.calls.back().second.szTip, std::string(63, 'x'));
  const std::string umlauts(70, 'a');
  // The input is 72 bytes. Cutting at 63 characters keeps the two-byte character whole plus 62
  // 'a', which is 64 bytes, so the limit counts characters, not bytes.
  icon.NotifyIconModify(0, 1, "\xC3\xA4" + umlauts);  // a two-byte first character
  EXPECT_EQ(tray.calls.back().second.szTip, "\xC3\xA4" + std::string(62, 'a'));
}

TEST_F(NotifyIconTest, DispatchOnButtonPressOnly) {
  icon.HookWindow(0x42);
  const std::vector<std::pair<std::intptr_t, std::pair<int, int>>> cases = {
      {kWmLButtonDown, {1, 0}},   {kWmLButtonDblClk, {0, 0}}, {kWmRButtonDown, {0, 1}},
      {kWmRButtonDblClk, {0, 0}}, {kWmMouseMove, {0, 0}},     {kWmLButtonUp, {0, 0}},
      {kWmRButtonUp, {0, 0}},     {12345, {0, 0}},
  };
  for (const auto& [mouse, counts] : cases) {
    handlers.left = handlers.right = 0;
    // The callback message always returns 0. Only the button-down values reach a handler: double
    // clicks, button-ups, moves and the unknown 12345 count nothing.
    EXPECT_EQ(icon.TrayWindowProc(0x42, kTrayCallbackMessage, 7, mouse), 0) << mouse;
    EXPECT_EQ(std::make_pair(handlers.left, handlers.right), counts) << mouse;
  }
  // The callback message is never passed on; everything else is.
  EXPECT_TRUE(tray.passedOn.empty());
  // Any other message goes to the previous procedure and its result comes back. passedOn keeps the
  // procedure and message it was sent to.
  EXPECT_EQ(icon.TrayWindowProc(0x42, 15, 0, 0), 99);
  ASSERT_EQ(tray.passedOn.size(), 1u);
  EXPECT_EQ(tray.passedOn[0], std::make_pair(testing::FakeTray::kPreviousProc, 15u));
}

TEST_F(NotifyIconTest, UnhookRestoresThePreviousProcedure) {
  icon.HookWindow(0x42);
  icon.UnhookWindow();
  EXPECT_EQ(tray.restored, std::make_pair(NativeHandle{0x42}, testing::FakeTray::kPreviousProc));
}

}  // namespace
}  // namespace stayvo
