#pragma once
// Tells when an XEmbed tray comes and goes: the owner of the screen's X11
// tray selection, as XFixes reports it, without polling. Without X11 or
// XFixes no such tray can ever come.
#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>

namespace stayvo {

class XEmbedTrayWatcher : public QAbstractNativeEventFilter {
 public:
  explicit XEmbedTrayWatcher(std::function<void(bool present)> onChange);
  ~XEmbedTrayWatcher() override;
  XEmbedTrayWatcher(const XEmbedTrayWatcher&) = delete;
  XEmbedTrayWatcher& operator=(const XEmbedTrayWatcher&) = delete;

  bool Present() const { return present_; }
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  std::function<void(bool)> onChange_;
  bool present_ = false;
  std::uint32_t selection_ = 0;       // the X11 tray selection's atom
  std::uint8_t selectionNotify_ = 0;  // XFixes' selection event code
};

}  // namespace stayvo
