#pragma once
// Network namespaces a test makes for itself, and running this very test
// binary again inside one. Nothing a test sends leaves its namespaces.
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"

namespace stayvo::testing {

class NetNamespace {
 public:
  // A name no other test run uses: prefix, process id, a running count.
  static std::string UniqueName(const std::string& prefix) {
    static int count = 0;
    return prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(++count);
  }

  explicit NetNamespace(std::string name) : name_(std::move(name)) {
    created_ = RunProgram({"ip", "netns", "add", name_}).exitCode == 0;
    if (created_) created_ = Ip({"link", "set", "lo", "up"});
  }
  ~NetNamespace() {
    if (created_) RunProgram({"ip", "netns", "del", name_});
    std::error_code ignored;
    std::filesystem::remove_all(EtcDir(), ignored);
  }
  NetNamespace(const NetNamespace&) = delete;
  NetNamespace& operator=(const NetNamespace&) = delete;

  bool created() const { return created_; }
  const std::string& name() const { return name_; }

  // `ip -n NAME args...`
  bool Ip(std::vector<std::string> args) const {
    args.insert(args.begin(), {"ip", "-n", name_});
    return RunProgram(args).exitCode == 0;
  }
  // A program run inside, through `ip netns exec`.
  bool Exec(std::vector<std::string> args) const {
    args.insert(args.begin(), {"ip", "netns", "exec", name_});
    return RunProgram(args).exitCode == 0;
  }
  bool Sysctl(const std::string& setting) const { return Exec({"sysctl", "-q", "-w", setting}); }
  // Ping sockets for every group, or for none.
  bool AllowPingSockets(bool allowed) const {
    return Sysctl(std::string("net.ipv4.ping_group_range=") +
                  (allowed ? "0 2147483647" : "1 0"));
  }

  // Files that `ip netns exec` puts in place of the ones under /etc.
  std::filesystem::path EtcDir() const { return std::filesystem::path("/etc/netns") / name_; }
  void WriteEtcFile(const std::string& file, const std::string& text) const {
    std::filesystem::create_directories(EtcDir());
    std::ofstream(EtcDir() / file) << text;
  }

  // Runs f on a thread that has joined this namespace.
  template <class F>
  auto Inside(F f) const -> decltype(f()) {
    auto task = std::packaged_task<decltype(f())()>([this, f]() {
      const int fd = open(("/run/netns/" + name_).c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || setns(fd, CLONE_NEWNET) != 0) std::abort();
      close(fd);
      return f();
    });
    auto result = task.get_future();
    std::thread(std::move(task)).join();
    return result.get();
  }

 private:
  std::string name_;
  bool created_ = false;
};

// Runs this test binary again inside the namespace, behind an optional
// command prefix (setpriv ...), with only the test Inner.<test> selected.
// The inner half learns its case from the environment the caller sets.
inline RunResult RunSelfInside(const NetNamespace& ns, const std::string& test,
                               const std::vector<std::string>& prefix = {}) {
  std::vector<std::string> argv = {"ip", "netns", "exec", ns.name()};
  argv.insert(argv.end(), prefix.begin(), prefix.end());
  argv.push_back(std::filesystem::read_symlink("/proc/self/exe").string());
  argv.push_back("--gtest_filter=Inner." + test);
  return RunProgram(argv);
}

// Whether the inner half ran and passed.
inline bool InnerPassed(const RunResult& run, const std::string& test) {
  return run.exitCode == 0 &&
         run.output.find("[       OK ] Inner." + test) != std::string::npos;
}

}  // namespace stayvo::testing
