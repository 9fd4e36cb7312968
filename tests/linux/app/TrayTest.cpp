/*
 * Checks the tray. Qt activation reasons must become the shell's mouse messages. The icon must
 * appear on Load with the right tooltip and picture, follow the timer, show the window on a
 * context click, and stop reacting after an unload. It also checks that every picture the program
 * needs is built in, at the required sizes.
 */
#include <gtest/gtest.h>

#include "ViewFixture.h"

namespace stayvo::testing {
namespace {

TEST(QtTrayTest, ActivationsBecomeTheShellsMouseMessages) {
  // Middle clicks and unknown reasons map to 0, which is no mouse message, so the shell sees
  // nothing for them.
  const std::pair<QSystemTrayIcon::ActivationReason, std::intptr_t> cases[] = {
      {QSystemTrayIcon::Trigger, kWmLButtonDown},
      {QSystemTrayIcon::DoubleClick, kWmLButtonDblClk},
      {QSystemTrayIcon::Context, kWmRButtonDown},
      {QSystemTrayIcon::MiddleClick, 0},
      {QSystemTrayIcon::Unknown, 0},
  };
  for (const auto& [reason, message] : cases) EXPECT_EQ(MouseMessageFor(reason), message) << reason;
}

// QIcon has no equality, so icons are compared as 32 pixel images.
QImage Picture(const QIcon& icon) { return icon.pixmap(32).toImage(); }

TEST(QtTrayTest, IconFollowsTheRecordAndTheHookFeedsTheShell) {
  ViewFixture f;
  QSystemTrayIcon& icon = f.tray.Icon();
  EXPECT_FALSE(icon.isVisible());
  f.app.Load();
  EXPECT_TRUE(icon.isVisible());
  EXPECT_EQ(icon.toolTip(), "Stayvo - Links: AutoPing an/aus. Rechts: Optionen");
  EXPECT_EQ(Picture(icon.icon()), Picture(f.pictures.ImageListIcon(kTrayOffPicture)));

  // The activated signal is emitted directly instead of clicking, so the test needs no real tray.
  emit icon.activated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(f.app.AutoPingActive);
  EXPECT_EQ(Picture(icon.icon()), Picture(f.pictures.ImageListIcon(kTrayOnPicture)));
  // A double click follows its first press, so it must not switch the timer a second time; the
  // middle click is ignored. The timer therefore stays on and the window stays hidden.
  emit icon.activated(QSystemTrayIcon::DoubleClick);  // the second press of a double click
  emit icon.activated(QSystemTrayIcon::MiddleClick);
  EXPECT_TRUE(f.app.AutoPingActive);
  EXPECT_FALSE(f.window->isVisible());
  emit icon.activated(QSystemTrayIcon::Context);
  EXPECT_TRUE(f.window->isVisible());

  // Unloading deletes the icon and cuts the feed.
  f.app.OnCloseRequest(CloseReason::TaskManager);
  EXPECT_FALSE(icon.isVisible());
  emit icon.activated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(f.app.AutoPingActive);
}

TEST(PicturesTest, EveryPictureIsBuiltIn) {
  Pictures pictures;
  // Pictures 1 to 3 must each come in both 16 and 32 pixel sizes.
  for (int picture : {1, 2, 3}) {
    const QIcon icon = pictures.ImageListIcon(picture);
    EXPECT_FALSE(icon.isNull()) << picture;
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16))) << picture;
    EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32))) << picture;
  }
  // On and off must differ, also at 16 x 16.
  EXPECT_NE(pictures.ImageListIcon(2).pixmap(16).toImage(),
            pictures.ImageListIcon(3).pixmap(16).toImage());
  // Button pictures of the options layout, for buttons 0, 3, 5 and 10.
  for (int button : {0, 3, 5, 10}) {
    EXPECT_FALSE(pictures.ButtonIcon(kOptionsLayout, button).isNull()) << button;
  }
  // The logo and the banner come decoded at their box's size, and only they.
  for (LayoutPicture picture : {LayoutPicture::kLogo, LayoutPicture::kBanner}) {
    // The pixmap is decoded at exactly the requested size.
    const QPixmap pixmap = Pictures::LayoutPixmap(picture, {46, 164});
    EXPECT_EQ(pixmap.size(), QSize(46, 164));
    // A JPEG photo-like strip, not one flat colour.
    const QImage image = pixmap.toImage();
    // Two pixels far apart in the same column must differ.
    EXPECT_NE(image.pixel(23, 10), image.pixel(23, 150));
  }
  // A picture other than the logo or the banner, or a zero size, gives a null pixmap.
  EXPECT_TRUE(Pictures::LayoutPixmap(LayoutPicture::kExitButton, {32, 32}).isNull());
  EXPECT_TRUE(Pictures::LayoutPixmap(LayoutPicture::kLogo, {0, 0}).isNull());
  EXPECT_FALSE(pictures.MouseCursor().pixmap().isNull());
}

}  // namespace
}  // namespace stayvo::testing
