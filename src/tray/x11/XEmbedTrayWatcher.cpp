/*
 * Watches the X11 tray selection of the screen Qt uses and reports when its owner appears or goes.
 * The constructor finds Qt's XCB connection, initialises XFixes, interns the selection atom,
 * subscribes on the root window to owner changes and then reads the current owner. After that,
 * nativeEventFilter updates present_ and calls onChange_ for each matching XFixes event. If a
 * setup step fails, present_ stays false and nothing is ever reported.
 */
#include "tray/x11/XEmbedTrayWatcher.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <string>

namespace stayvo {

namespace {

xcb_connection_t* X11Connection() {
  // Only the xcb platform plugin has an X11 connection; under any other platform the watcher stays
  // inert.
  if (QGuiApplication::platformName() != "xcb") return nullptr;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// The screen named by DISPLAY (":0.1" is screen 1); Qt docks on that one.
int ScreenNumber() {
  const char* display = std::getenv("DISPLAY");
  if (!display) return 0;
  const std::string text(display);
  const auto colon = text.rfind(':');
  // The search starts at the last colon, so dots in a host name are skipped: ":0.1" gives 1, while
  // "host.lan:0" finds no dot and gives 0.
  const auto dot = text.find('.', colon == std::string::npos ? 0 : colon);
  return dot == std::string::npos ? 0 : std::atoi(text.c_str() + dot + 1);
}

}  // namespace

XEmbedTrayWatcher::XEmbedTrayWatcher(std::function<void(bool)> onChange)
    : onChange_(std::move(onChange)) {
  xcb_connection_t* connection = X11Connection();
  if (!connection) return;  // no X11: no XEmbed tray can ever come
  const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
  if (!xfixes || !xfixes->present) return;
  // XFixes requests need the client's version announced first; the reply itself is not used.
  std::free(xcb_xfixes_query_version_reply(
      connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION,
                                           XCB_XFIXES_MINOR_VERSION),
      nullptr));

  // For screen 0 this is "_NET_SYSTEM_TRAY_S0".
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(ScreenNumber());
  // With only_if_exists 0 the atom is created if missing, so the watch also works before any tray
  // has ever run.
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
      nullptr);
  if (!atom) return;
  selection_ = atom->atom;
  std::free(atom);
  // XFixes numbers its events from the extension's first_event base, which varies per server.
  selectionNotify_ = static_cast<std::uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);

  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // rem > 1 stops at the last screen, so screens.data stays valid even when DISPLAY names a screen
  // the server lacks.
  for (int i = ScreenNumber(); i > 0 && screens.rem > 1; --i) xcb_screen_next(&screens);
  QCoreApplication::instance()->installNativeEventFilter(this);
  // A new owner, the owner's window destroyed and the owner's client closing each change whether a
  // tray is present.
  xcb_xfixes_select_selection_input(
      connection, screens.data->root, selection_,
      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
  // Asked after subscribing, so that no change falls between the two.
  xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
      connection, xcb_get_selection_owner(connection, selection_), nullptr);
  // A failed reply counts as no tray.
  present_ = owner && owner->owner != XCB_NONE;
  std::free(owner);
}

XEmbedTrayWatcher::~XEmbedTrayWatcher() {
  // selection_ is set only on the path that installs the filter, so removal matches installation.
  if (selection_) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool XEmbedTrayWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The 0x7F mask drops the bit X sets on events delivered by SendEvent, so those match too.
  if ((event->response_type & 0x7F) != selectionNotify_) return false;
  const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
  if (notify->selection != selection_) return false;
  // Only a new, real owner means present; a destroyed window or a closed client means the tray is
  // gone.
  present_ = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER &&
             notify->owner != XCB_NONE;
  // Runs on every matching event, even when present_ keeps its value.
  if (onChange_) onChange_(present_);
  return false;  // Qt's own tray code watches the same selection
}

}  // namespace stayvo
