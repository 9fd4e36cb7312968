#include "app/qt/NoEchoNotice.h"

#include <QMessageBox>
#include <QTimer>

#include "probe/linux/EchoReadiness.h"
#include "ui/Controls.h"
#include "util/Platform.h"

namespace stayvo {

NoEchoNotice::NoEchoNotice(CheckBox& autoPingBox, std::string echoHelperPath)
    : autoPingBox_(autoPingBox), echoHelperPath_(std::move(echoHelperPath)) {
  autoPingBox_.changed.Subscribe([this] { AutoPingChanged(); });
}

void NoEchoNotice::AutoPingChanged() {
  if (checked_ || autoPingBox_.Value() != 1) return;
  // Once per run: a way that worked at first and fails later is a network
  // matter, which the program does not report.
  checked_ = true;
  const EchoReadiness readiness = CheckEchoReadiness(echoHelperPath_);
  if (readiness.way != EchoWay::None) return;
  box_ = new QMessageBox(QMessageBox::Warning, kProductName,
                         QString::fromStdString(NoEchoMessage(readiness, echoHelperPath_)),
                         QMessageBox::Ok);
  box_->setAttribute(Qt::WA_DeleteOnClose);
  box_->setModal(false);
  box_->setObjectName("NoEchoNotice");
  // Shown from the event loop: the switch that triggered it finishes first.
  QTimer::singleShot(0, box_, [box = box_] { box->show(); });
}

}  // namespace stayvo
