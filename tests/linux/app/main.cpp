#include <gtest/gtest.h>

#include <QApplication>

#include "ui/qt/Accessibility.h"
#include "app/qt/Style.h"

int main(int argc, char** argv) {
  // Headless unless the caller chose a platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  // As the program sets itself up.
  stayvo::UseFixedMetricsStyle();
  stayvo::InstallAccessibility();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
