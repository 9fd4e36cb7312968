#pragma once
// The core shell over some real Linux adapters and the core tests' fakes for
// every other port.
#include <string>
#include <type_traits>

#include "Fakes.h"

namespace stayvo::testing {

// The shell with a real (or fake) settings port and network port; the
// settings file lies in programDirectory.
template <typename Profile, typename Network = FakeNetwork>
struct RealPortsShell {
  explicit RealPortsShell(const std::string& programDirectory) {
    files.programDirectory = programDirectory;
  }

  std::string IniPath() const { return files.programDirectory + "/Stayvo.ini"; }

  EventLog log;
  FakeUi ui{log};
  Network network = Make<Network>();
  RecordingSink sink;
  Profile profile = Make<Profile>();
  FakeRegistry registry{log};
  FakeFiles files{log};
  FakeSystem system{log};
  FakeShell shell;
  FakeTray tray{log};
  FakeInfoView infoView{log};
  Shell app{Ports{ui, network, sink, profile, registry, files, system, shell, tray, infoView}};

 private:
  // Fakes record into the log; real adapters take nothing.
  template <typename Port>
  Port Make() {
    if constexpr (std::is_constructible_v<Port, EventLog&>) {
      return Port(log);
    } else {
      return Port();
    }
  }
};

}  // namespace stayvo::testing
