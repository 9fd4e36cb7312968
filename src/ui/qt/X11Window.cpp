#include "ui/qt/X11Window.h"

#include <xcb/xcb.h>

#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace stayvo {

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

bool WaylandPluginInstalled() {
  const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
  return !platforms.entryList({"libqwayland*.so"}, QDir::Files).isEmpty();
}

}  // namespace

void KeepOutOfTaskbar(QWidget& window) {
  if (QGuiApplication::platformName() != "xcb") return;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return;
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
  const xcb_atom_t skip[] = {Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                             Atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
  // Qt merges its own states into what it finds on the window when it maps
  // it, so the property set here survives the show.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, 2, skip);
  xcb_flush(connection);
}

bool ChooseDisplay(std::string& problem) {
  // A platform chosen by the user (offscreen, vnc, ...) is taken as it is.
  if (Set("QT_QPA_PLATFORM")) return true;
  if (Set("DISPLAY")) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool opened = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (opened) {
      setenv("QT_QPA_PLATFORM", "xcb", 1);
      return true;
    }
  }
  // Without an X server Qt would still try xcb first and give up.
  if (Set("WAYLAND_DISPLAY") && WaylandPluginInstalled()) {
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    return true;
  }
  problem = "keine grafische Oberfläche (DISPLAY/WAYLAND_DISPLAY) gefunden.";
  return false;
}

}  // namespace stayvo
