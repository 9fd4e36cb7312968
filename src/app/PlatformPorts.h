#pragma once
// The ports a composition root takes from outside: the ones the platform's
// adapters serve, real in the program and in-memory in the view tests. The
// views and the toolkit side each root makes itself.
#include "app/Shell.h"

namespace stayvo {

struct PlatformPorts {
  NetworkPort& network;
  StatusSink& status;
  ProfilePort& profile;
  RegistryPort& registry;
  FileSystemPort& files;
  SystemPort& system;
  ShellPort& shell;
  // Where probes run; none: on the calling thread.
  ProbeWorkerPort* probeWorker = nullptr;
  // The network above, owned together with the lookup helpers; none: the
  // caller keeps it until every lookup has returned.
  std::shared_ptr<NetworkPort> networkOwner = nullptr;
};

// The shell's ports: the platform's, with the root's toolkit side and views.
inline Ports WithViews(const PlatformPorts& platform, UiPort& ui, TrayPort& tray,
                       InfoDialogView& infoView) {
  return {ui,   platform.network, platform.status, platform.profile, platform.registry,
          platform.files, platform.system, platform.shell, tray, infoView, platform.probeWorker,
          platform.networkOwner};
}

}  // namespace stayvo
