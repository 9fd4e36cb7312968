#include <gtest/gtest.h>

#include "tray/MissingTrayGuard.h"

namespace stayvo {
namespace {

struct MissingTrayGuardTest : ::testing::Test {
  WindowModel window;
  int armedFor = 0;  // milliseconds of the running timer, 0 when stopped
  int arms = 0;
  bool loaded = true;
  MissingTrayGuard guard{window,
                         {[this](int ms) {
                            armedFor = ms;
                            ++arms;
                          },
                          [this] { armedFor = 0; }},
                         [this] { return loaded; }};

  // The timer fires, as the platform's would.
  void Expire() {
    ASSERT_NE(armedFor, 0) << "no timer is running";
    armedFor = 0;
    guard.GraceOver();
  }
};

TEST_F(MissingTrayGuardTest, NoHostAtStartShowsTheWindowAfterTheGraceAndKeepsItUntilOneComes) {
  guard.HostPresent(false);
  EXPECT_EQ(armedFor, 5000);
  EXPECT_FALSE(window.Visible());
  EXPECT_FALSE(guard.KeepsWindowShown());

  Expire();
  EXPECT_TRUE(window.Visible());
  EXPECT_TRUE(guard.KeepsWindowShown());
  window.Hide();  // the hide button
  EXPECT_TRUE(window.Visible());

  guard.HostPresent(true);
  EXPECT_FALSE(guard.KeepsWindowShown());
  EXPECT_TRUE(window.Visible());  // left as the user has it
  window.Hide();
  EXPECT_FALSE(window.Visible());
}

TEST_F(MissingTrayGuardTest, AHostBackWithinTheGraceChangesNothing) {
  guard.HostPresent(true);
  EXPECT_EQ(arms, 0);
  guard.HostPresent(false);  // the panel restarts
  guard.HostPresent(false);  // told twice: the grace still counts from the first
  EXPECT_EQ(arms, 1);
  guard.HostPresent(true);
  EXPECT_EQ(armedFor, 0);
  guard.GraceOver();  // a timeout already on its way when the host came
  EXPECT_FALSE(window.Visible());
  EXPECT_FALSE(guard.KeepsWindowShown());
}

TEST_F(MissingTrayGuardTest, AHostGoneForGoodShowsTheWindowAgain) {
  guard.HostPresent(true);
  guard.HostPresent(false);
  Expire();
  EXPECT_TRUE(window.Visible());
  EXPECT_TRUE(guard.KeepsWindowShown());
}

TEST_F(MissingTrayGuardTest, NothingIsShownOnceTheWindowIsUnloaded) {
  guard.HostPresent(false);
  loaded = false;  // the exit button, with the info dialog still open
  Expire();
  EXPECT_FALSE(window.Visible());

  loaded = true;
  guard.HostPresent(true);
  guard.HostPresent(false);
  Expire();
  loaded = false;
  window.Hide();
  EXPECT_FALSE(window.Visible());
}

}  // namespace
}  // namespace stayvo
