// Network faults met by the whole probe chain (core shell, tick, probe, the
// real Linux network adapter) inside a network namespace the test makes for
// each case, with the probe host mapped in that namespace's own hosts file:
// 100 % loss, a name server that never answers, none at all, a name without
// an IPv4 address, an unreachable route, a flood of foreign echo replies,
// and no right to open either kind of ICMP socket. Each probe reports its
// status text, nothing crashes, no message appears and the schedule goes on.
// Needs root and network namespaces; exits 77 without them.
//
// The test runs itself again inside the namespace through `ip netns exec`
// (which puts /etc/netns/NAME/{hosts,resolv.conf} in place); that inner
// half drives the shell and checks what the probes reported.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "Fakes.h"
#include "ForgedIcmp.h"
#include "Namespace.h"
#include "SkipOrRun.h"
#include "TestSupport.h"
#include "probe/linux/LinuxNetwork.h"

namespace stayvo {
namespace {

constexpr const char* kInner = "STAYVO_FAULT_INNER";      // the expected status text (a regex)
constexpr const char* kMaxMs = "STAYVO_FAULT_MAX_MS";     // no tick may block longer
constexpr const char* kMinMs = "STAYVO_FAULT_MIN_MS";     // and the fault took this long
constexpr const char* kSilentDns = "STAYVO_FAULT_SILENT_DNS";
constexpr const char* kFlood = "STAYVO_FAULT_FLOOD";

using testing::NetNamespace;

// A ping socket, the echo helper (ping sockets closed), or neither.
enum class Sockets { Datagram, Helper, None };

// The adapter with the echo helper of this build.
struct BuildNetwork : LinuxNetwork {
  BuildNetwork() : LinuxNetwork(STAYVO_ECHO_HELPER) {}
};

struct NetFault {
  NetFault(std::string caseName, std::string address)
      : name(std::move(caseName)), hostsAddress(std::move(address)) {}

  std::string name;
  std::string hostsAddress;  // the probe host's line in the hosts file; empty: none
  std::vector<std::vector<std::string>> setup;  // `ip -n NS ...` and `sysctl` commands
  bool lossOnLoopback = false;
  bool silentNameServer = false;
  bool flood = false;
  Sockets sockets = Sockets::Datagram;
  std::string expected;  // regex of the status text of every probe
  int minMs = 0;
  int maxMs = 0;
};

void PrintTo(const NetFault& fault, std::ostream* out) { *out << fault.name; }

// The resolver's own limit: one try of 1 s at each of two attempts.
const std::string kResolvConf = "nameserver 127.0.0.1\noptions timeout:1 attempts:2\n";
constexpr int kResolverLimitMs = 2 * 1000;

const std::string kTimedOut = R"(11010   \[ ip req timed out \])";
const std::string kDnsError = R"(DNS-Fehler: Name OK\?)";
const std::string kReply = R"(\[127\.0\.0\.1\] = \d+ ms)";

std::vector<NetFault> Faults() {
  std::vector<NetFault> faults;
  for (const Sockets kind : {Sockets::Datagram, Sockets::Helper}) {
    const std::string suffix = kind == Sockets::Datagram ? "_PingSocket" : "_EchoHelper";
    NetFault loss("AllPacketsLost" + suffix, "127.0.0.1");
    loss.lossOnLoopback = true;
    loss.sockets = kind;
    loss.expected = kTimedOut;
    loss.minMs = 450;
    loss.maxMs = 1500;
    faults.push_back(loss);

    NetFault flood("FloodOfForeignReplies" + suffix, "127.0.0.1");
    flood.flood = true;
    flood.sockets = kind;
    flood.expected = kReply;
    flood.maxMs = 600;
    faults.push_back(flood);
  }
  NetFault silent("NameServerNeverAnswers", "");
  silent.silentNameServer = true;
  silent.expected = kDnsError;
  silent.minMs = kResolverLimitMs / 2;
  silent.maxMs = kResolverLimitMs + 700;
  faults.push_back(silent);

  NetFault absent("NoNameServer", "");
  absent.expected = kDnsError;
  absent.maxMs = 600;
  faults.push_back(absent);

  NetFault v6("NameWithoutIPv4Address", "fd00::7");
  v6.expected = kDnsError;
  v6.maxMs = 600;
  faults.push_back(v6);

  NetFault unreachable("UnreachableRoute", "10.98.1.1");
  unreachable.setup = {{"route", "add", "unreachable", "10.98.1.0/24"}};
  unreachable.expected = R"(11003   \[ ip dest host unreachable \])";
  unreachable.maxMs = 450;
  faults.push_back(unreachable);

  NetFault noSocket("NoIcmpSocketAllowed", "127.0.0.1");
  noSocket.sockets = Sockets::None;
  noSocket.expected = R"(11050   \[ ip general failure \])";
  noSocket.maxMs = 450;
  faults.push_back(noSocket);
  return faults;
}

class NetworkFault : public ::testing::TestWithParam<NetFault> {};

TEST_P(NetworkFault, StatusTextsAndTheScheduleGoesOn) {
  const NetFault& fault = GetParam();
  const NetNamespace ns(NetNamespace::UniqueName("stayvo-fault"));
  ASSERT_TRUE(ns.created()) << "ip netns add";
  ns.WriteEtcFile("resolv.conf", kResolvConf);
  std::string hosts = "127.0.0.1 localhost\n";
  if (!fault.hostsAddress.empty()) hosts += fault.hostsAddress + " " + ProbeHostName() + "\n";
  ns.WriteEtcFile("hosts", hosts);
  for (const auto& command : fault.setup) ASSERT_TRUE(ns.Ip(command));
  if (fault.lossOnLoopback) {
    // tc netem where the kernel has it; else the namespace stops answering echoes.
    if (ns.Exec({"tc", "qdisc", "add", "dev", "lo", "root", "netem", "loss", "100%"})) {
      std::printf("loss: tc netem loss 100%% on lo\n");
    } else {
      ASSERT_TRUE(ns.Sysctl("net.ipv4.icmp_echo_ignore_all=1"));
      std::printf("loss: no netem in this kernel; echo answers switched off instead\n");
    }
  }
  ASSERT_TRUE(ns.AllowPingSockets(fault.sockets == Sockets::Datagram));

  std::vector<std::string> prefix;
  if (fault.sockets == Sockets::None) {
    prefix = {"setpriv", "--inh-caps=-net_raw", "--bounding-set=-net_raw", "--"};
  }
  testing::ScopedEnv expected{kInner, fault.expected};
  testing::ScopedEnv maxMs{kMaxMs, std::to_string(fault.maxMs)};
  testing::ScopedEnv minMs{kMinMs, std::to_string(fault.minMs)};
  testing::ScopedEnv silent{kSilentDns, fault.silentNameServer ? std::optional<std::string>("1")
                                                               : std::nullopt};
  testing::ScopedEnv flood{kFlood, fault.flood ? std::optional<std::string>("1") : std::nullopt};
  const auto inner = testing::RunSelfInside(ns, "ProbesOnSchedule", prefix);
  EXPECT_EQ(inner.exitCode, 0) << inner.output;
  EXPECT_NE(inner.output.find("[       OK ] Inner.ProbesOnSchedule"), std::string::npos)
      << inner.output;
}

INSTANTIATE_TEST_SUITE_P(Faults, NetworkFault, ::testing::ValuesIn(Faults()),
                         [](const auto& info) { return info.param.name; });

// ----- the half that runs inside the namespace -----

int EnvNumber(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::atoi(value) : 0;
}

// Children that end with us: a killed test must not leave a flood running.
pid_t StartChild(const std::function<void()>& body) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(0);
    body();
    _exit(0);
  }
  return pid;
}

// Echo replies nobody asked for: to every identifier in turn and to ours
// (a raw socket's identifier is our process id), with sequence numbers and
// 64 capital letters of their own.
void ForgeReplies(std::uint16_t ourId) {
  const int fd = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
  if (fd < 0) return;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::mt19937 random(1);
  std::vector<std::uint8_t> letters(64);
  for (std::uint32_t n = 0;; ++n) {
    for (auto& letter : letters) letter = static_cast<std::uint8_t>('A' + random() % 26);
    const auto id = static_cast<std::uint16_t>(n % 2 ? ourId : n / 2);
    const auto reply = testing::ForgedEchoReply(id, static_cast<std::uint16_t>(random()), letters);
    sendto(fd, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (n % 16 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Echo replies this namespace has received so far (its ICMP counters).
long EchoRepliesReceived() {
  std::ifstream snmp("/proc/net/snmp");
  std::string names, values;
  while (std::getline(snmp, names) && std::getline(snmp, values)) {
    if (names.rfind("Icmp:", 0) != 0) continue;
    std::istringstream n(names), v(values);
    std::string name, value;
    while (n >> name && v >> value) {
      if (name == "InEchoReps") return std::stol(value);
    }
  }
  return -1;
}

class Inner : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv(kInner) == nullptr) GTEST_SKIP() << "runs only inside a namespace the outer test made";
  }
};

TEST_F(Inner, ProbesOnSchedule) {
  const std::regex expected(std::getenv(kInner));
  const int maxMs = EnvNumber(kMaxMs);
  const int minMs = EnvNumber(kMinMs);

  // A name server that takes every question and never answers: a bound
  // socket nobody reads.
  int silent = -1;
  if (std::getenv(kSilentDns)) {
    silent = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(silent, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  }
  std::vector<pid_t> flooders;
  const long repliesBefore = EchoRepliesReceived();
  if (std::getenv(kFlood)) {
    const auto ourId = static_cast<std::uint16_t>(getpid());
    flooders.push_back(StartChild([ourId] { ForgeReplies(ourId); }));
    flooders.push_back(StartChild([] {
      execlp("ping", "ping", "-f", "-q", "-s", "56", "127.0.0.1", static_cast<char*>(nullptr));
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the flood is under way
  }

  testing::BasicShellFixture<testing::FakeProfile, BuildNetwork> program("/opt/stayvo");
  program.profile.files[program.IniPath()] = "[Options]\nInterval=0\nPingOnStartup=1\n";
  program.app.Load();
  ASSERT_TRUE(program.app.AutoPingActive);

  const auto tick = [&] {
    const auto start = std::chrono::steady_clock::now();
    program.Ticks(1);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    std::printf("tick took %lld ms\n", static_cast<long long>(ms));
    return ms;
  };
  // Every second: three probes in three ticks, each one blocking no longer
  // than its fault allows.
  for (int i = 0; i < 3; ++i) {
    const auto ms = tick();
    EXPECT_LE(ms, maxMs);
    EXPECT_GE(ms, minMs);
  }
  // Then every two seconds: two probes in four ticks.
  program.app.IntervalList.SetListIndex(1);
  for (int i = 0; i < 4; ++i) tick();

  if (!flooders.empty()) {
    const long flood = EchoRepliesReceived() - repliesBefore;
    std::printf("echo replies in the namespace while probing: %ld\n", flood);
    EXPECT_GT(flood, 1000) << "the flood did not happen";
  }
  for (const pid_t pid : flooders) kill(pid, SIGKILL);
  for (const pid_t pid : flooders) waitpid(pid, nullptr, 0);
  if (silent >= 0) close(silent);

  ASSERT_EQ(program.sink.texts.size(), 10u);
  for (std::size_t i = 0; i < program.sink.texts.size(); i += 2) {
    EXPECT_EQ(program.sink.texts[i], "");
    EXPECT_TRUE(std::regex_match(program.sink.texts[i + 1], expected)) << program.sink.texts[i + 1];
  }
  EXPECT_TRUE(program.app.AutoPingActive);
  EXPECT_TRUE(program.ui.messages.empty()) << program.ui.messages[0].first;
}

}  // namespace
}  // namespace stayvo

int main(int argc, char** argv) {
  return stayvo::testing::SkipOrRunAllTests(
      argc, argv,
      []() -> std::string {
        if (geteuid() != 0) return "network namespaces need root";
        const stayvo::testing::NetNamespace probe(
            stayvo::testing::NetNamespace::UniqueName("stayvo-fault"));
        return probe.created() ? "" : "cannot create a network namespace (ip netns add)";
      },
      stayvo::kInner);
}
