/*
 * Tests the help page search, the info dialog's text, addresses and placement, and the buttons
 * that open pages through the shell. HelpTest wires a Help object to fake files, shell and UI that
 * record what they are asked. The dialog tests drive the app through ShellFixture and read what
 * the fake info view and shell saw. Paths are built with the platform's separator, so the same
 * expectations hold on both systems.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "info/Help.h"
#include "info/InfoDialog.h"
#include "info/Links.h"
#include "util/Platform.h"
#include "util/Text.h"

namespace stayvo {
namespace {

// The directory separator as a one-character string, for building expected paths.
const std::string S(1, kDirSeparator);

struct HelpTest : ::testing::Test {
  testing::EventLog log;
  testing::FakeFiles files{log};
  testing::FakeShell shell;
  testing::FakeUi ui{log};
  Help help{files, shell, ui};
  // Every candidate path lies in the fake program directory.
  std::string Dir() { return files.programDirectory + S; }
};

TEST_F(HelpTest, CandidatesInTheirOrder) {
  const std::vector<std::string> order = {
      "index.htm", "index.html", "hilfe.htm", "hilfe.html", "hilfe" + S + "index.htm",
      "hilfe" + S + "index.html", "hilfe" + S + "hilfe.htm", "hilfe" + S + "hilfe.html"};
  // With every candidate from i on present, candidate i wins.
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Starting each round from an empty set means only candidate i and those after it exist, so
    // the expected winner is always the earliest present.
    files.normalFiles.clear();
    for (std::size_t j = i; j < order.size(); ++j) files.normalFiles.insert(Dir() + order[j]);
    EXPECT_EQ(help.FindHelpFile(), Dir() + order[i]);
  }
  files.normalFiles.clear();
  // With no candidate at all, the result is an empty path.
  EXPECT_EQ(help.FindHelpFile(), "");
}

TEST_F(HelpTest, ShowHelpOpensTheGivenOrFoundPageAndNotices) {
  files.normalFiles = {Dir() + "hilfe.html", Dir() + "own.htm"};
  // A given page that exists is opened as is, and a missing one falls back to the found
  // hilfe.html. Only the call with true adds a notice, so two calls leave one message.
  help.ShowHelp(Dir() + "own.htm", true);
  help.ShowHelp(Dir() + "gone.htm", false);
  ASSERT_EQ(shell.opened.size(), 2u);
  EXPECT_EQ(shell.opened[0].target, Dir() + "own.htm");
  EXPECT_EQ(shell.opened[0].verb, "Open");
  EXPECT_EQ(shell.opened[0].owner, testing::FakeShell::kDesktop);
  EXPECT_EQ(shell.opened[0].showCommand, 1);
  EXPECT_EQ(shell.opened[1].target, Dir() + "hilfe.html");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].first, "HTML-Hilfetext wurde an den Standard-Browser geschickt ...");

  files.normalFiles.clear();
  // With nothing found, no page is opened and the not-found message is shown instead.
  help.ShowHelp("", true);
  EXPECT_EQ(shell.opened.size(), 2u);
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1].first, "Die Online-Hilfe konnte leider nicht gefunden werden ...");
}

TEST_F(HelpTest, WebSitesAndShowCommands) {
  help.OpenMakerSite();
  help.OpenPartnerSite();
  help.ShellOpen("x", 3);
  // The maker site opens with show command 3 and the partner site with 1, while ShellOpen passes
  // its command through.
  ASSERT_EQ(shell.opened.size(), 3u);
  EXPECT_EQ(shell.opened[0].target, kMakerSite);
  EXPECT_EQ(shell.opened[0].showCommand, 3);
  EXPECT_EQ(shell.opened[1].target, kPartnerSite);
  EXPECT_EQ(shell.opened[1].showCommand, 1);
  EXPECT_EQ(shell.opened[2].showCommand, 3);
}

TEST(InfoDialogTextTest, InfoTextPiecesAndYear) {
  const std::string text = InfoText(2031);
  EXPECT_EQ(text.rfind("Stayvo (V1.0) \xE2\x80\x93 H\xC3\xA4lt Ihre Internetverbindung stabil ...\r\r", 0), 0u);
  EXPECT_NE(text.find("\r\rCopyright \xC2\xA9 2026-2031 Stayvo-Team. Das Stayvo-Team"),
            std::string::npos);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_NE(text.find(std::string(kAuthorLine) + "\r\r"), std::string::npos);
  EXPECT_NE(text.find("\r\rVerbesserungsvorschl\xC3\xA4ge sind mir immer gern willkommen."),
            std::string::npos);
  EXPECT_EQ(text.back(), 'E');  // ends with the site in capitals, no line break
  EXPECT_NE(text.find("WWW.QUORVA.EXAMPLE"), std::string::npos);
  EXPECT_EQ(InfoCaption(), "Info \xC3\xBC" "ber Stayvo");
}

TEST(InfoDialogTextTest, Addresses) {
  // The mail subject carries the short version 1.0, and the update search carries the full 1.0.51
  // from VersionText.
  EXPECT_EQ(MailAddress("5.1.2600"),
            std::string("mailto:") + kSupportMailbox +
                "?subject=Ihre Software Stayvo (V1.0) unter Windows 5.1.2600");
  EXPECT_EQ(UpdateSearchAddress("5.1.2600"),
            "www.quorva.example/?find_update&app=stayvo&ver=1.0.51&win=5.1.2600");
}

TEST(InfoDialogTextTest, LinuxAddressesNameLinuxAndTheKernelRelease) {
  struct Case {
    const char* release;
    const char* inAddress;
  };
  // Characters outside the query's safe set are percent-escaped: + to %2B, space to %20, # to %23,
  // & to %26 and = to %3D. Letters, digits, '.', '-', '_' and '~' stay as they are.
  const std::vector<Case> cases = {
      {"6.1.0-18-amd64", "6.1.0-18-amd64"},
      {"6.18.44-Custom_1~rc", "6.18.44-Custom_1~rc"},
      // Would end or change the query if taken as they are.
      {"6.1.21-v8+", "6.1.21-v8%2B"},
      {"5.4.0 #1&x=y", "5.4.0%20%231%26x%3Dy"},
  };
  for (const auto& c : cases) {
    const OsIdentity os = LinuxIdentity(c.release);
    EXPECT_EQ(MailAddress(os), std::string("mailto:") + kSupportMailbox +
                                   "?subject=Ihre Software Stayvo (V1.0) unter Linux " +
                                   c.inAddress)
        << c.release;
    // The update search lowers the release's letters and adds &os=linux after it.
    EXPECT_EQ(UpdateSearchAddress(os),
              "www.quorva.example/?find_update&app=stayvo&ver=1.0.51&win=" +
                  ToLowerAscii(c.inAddress) + "&os=linux")
        << c.release;
  }
}

TEST(InfoDialogPlaceTest, SmallScreensTopLeftElseCentred) {
  const double w = 9480, h = 6810;
  // Pixel sizes become twips at 15 twips a pixel, so 640 x 480 pixels is 9600 x 7200 twips.
  auto screen = [](double px, double py) { return ScreenMetrics{px * 15, py * 15, 15, 15}; };
  // Only a screen larger than 640 x 480 in both directions centres the dialog; 640 x 800 and 1000
  // x 480 still place it at the top left.
  const std::vector<std::pair<std::pair<double, double>, bool>> cases = {
      {{640, 480}, false}, {{640, 800}, false}, {{1000, 480}, false},
      {{641, 481}, true},  {{1920, 1080}, true},
  };
  for (const auto& [size, centred] : cases) {
    const auto place = InfoDialogPlace(screen(size.first, size.second), w, h);
    if (centred) {
      // For 1920 pixels: (28800 - 9480) / 2 = 9660.
      EXPECT_EQ(place.leftTwips, std::trunc((size.first * 15 - w) / 2)) << size.first;
    } else {
      EXPECT_EQ(place.leftTwips, 0);
      EXPECT_EQ(place.topTwips, 0);
    }
  }
  // Differences of 101, 100 and -101 twips.
  EXPECT_EQ(CenterOnScreen({1101, 1100, 15, 15}, 1000, 1000).leftTwips, 50);
  EXPECT_EQ(CenterOnScreen({1101, 1100, 15, 15}, 1000, 1000).topTwips, 50);
  EXPECT_EQ(CenterOnScreen({1000, 1000, 15, 15}, 1101, 1101).leftTwips, -50);
}

// ShellFixture provides the app with a fake system, shell, UI and info view. Its screen is 1024 x
// 768 pixels at 15 twips a pixel, as the expected place shows.
struct InfoDialogTest : ::testing::Test, testing::ShellFixture {};

TEST_F(InfoDialogTest, LoadsOnceShowsAgainAndReloadsAfterClosing) {
  app.Load();
  system.year = 2030;
  app.OnButtonClick(kInfoButton);
  system.year = 2031;
  app.OnButtonClick(kInfoButton);  // already loaded: the text keeps its year
  EXPECT_EQ(infoView.creates, 1);
  EXPECT_EQ(infoView.shows, 2);
  // The text built at the first load keeps its year until the close box destroys the dialog; the
  // next click then creates it anew with 2031.
  EXPECT_NE(infoView.infoText.find("2030"), std::string::npos);
  EXPECT_EQ(infoView.caption, "Info \xC3\xBC" "ber Stayvo");
  // Centred on 1024 x 768: (15360 - 9480) / 2 = 2940 and (11520 - 6810) / 2 = 2355.
  EXPECT_EQ(infoView.place, std::make_pair(std::trunc((1024 * 15 - 9480) / 2.0),
                                           std::trunc((768 * 15 - 6810) / 2.0)));
  app.OnInfoCloseBox();
  EXPECT_FALSE(infoView.exists);
  app.OnButtonClick(kInfoButton);
  EXPECT_EQ(infoView.creates, 2);
  EXPECT_NE(infoView.infoText.find("2031"), std::string::npos);
}

TEST_F(InfoDialogTest, ButtonsOpenTheirAddresses) {
  app.Load();
  app.OnButtonClick(kInfoButton);
  app.OnInfoButtonClick(kInfoMailButton);
  app.OnInfoButtonClick(kInfoUpdateButton);
  app.OnInfoLogoClick();
  app.OnInfoButtonClick(2);  // no such button
  // The unknown index opens nothing, so the three opens come from mail, update and logo, and the
  // dialog stays open.
  ASSERT_EQ(shell.opened.size(), 3u);
  // Without a kernel release, both addresses carry the version text 5.1.2600.
  EXPECT_EQ(shell.opened[0].target, MailAddress("5.1.2600"));
  EXPECT_EQ(shell.opened[0].showCommand, 1);
  EXPECT_EQ(shell.opened[1].target, UpdateSearchAddress("5.1.2600"));
  EXPECT_EQ(shell.opened[2].target, kMakerSite);
  EXPECT_EQ(shell.opened[2].showCommand, 3);
  EXPECT_TRUE(infoView.exists);
}

TEST_F(InfoDialogTest, ButtonsNameTheKernelWhereTheSystemHasOne) {
  // A kernel release on the system switches both addresses to the Linux identity.
  system.kernelRelease = "6.1.0-18-amd64";
  app.Load();
  app.OnButtonClick(kInfoButton);
  app.OnInfoButtonClick(kInfoMailButton);
  app.OnInfoButtonClick(kInfoUpdateButton);
  ASSERT_EQ(shell.opened.size(), 2u);
  EXPECT_EQ(shell.opened[0].target, MailAddress(LinuxIdentity("6.1.0-18-amd64")));
  EXPECT_NE(shell.opened[0].target.find("unter Linux 6.1.0-18-amd64"), std::string::npos);
  EXPECT_EQ(shell.opened[1].target, UpdateSearchAddress(LinuxIdentity("6.1.0-18-amd64")));
}

TEST_F(InfoDialogTest, OptionsWindowLinksAndHelpButton) {
  app.Load();
  app.OnLogoClick();
  app.OnBannerClick();
  app.OnButtonClick(kHelpButton);  // no page anywhere
  // Logo and banner open the maker and partner sites, and the help button finds no page, so it
  // only shows the not-found message.
  ASSERT_EQ(shell.opened.size(), 2u);
  EXPECT_EQ(shell.opened[0].target, kMakerSite);
  EXPECT_EQ(shell.opened[1].target, kPartnerSite);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].first, "Die Online-Hilfe konnte leider nicht gefunden werden ...");
}

}  // namespace
}  // namespace stayvo
