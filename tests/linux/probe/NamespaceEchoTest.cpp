// The echo in network namespaces this test builds for itself:
//
//   A (lo, va 10.99.1.1/24) ==veth== B (vb 10.99.1.2/24, a router)
//   C (lo only, echo answers switched off, for forged replies)
//
// A: 10.99.0.0/16 via B; unreachable 10.98.1.0/24, prohibit 10.98.2.0/24,
//    blackhole 10.98.3.0/24; nothing else routed (10.97.x has no route).
// B: unreachable 10.99.20.0/24, prohibit 10.99.21.0/24, no route for
//    10.99.22.0/24, blackhole 10.99.40.0/24, 10.99.30.0/24 back to A (a loop).
// A reaches 10.99.2x.0/24 from its own address 10.99.1.2x each: the router
// rate-limits its route errors per sender (a global sysctl we leave alone).
// Nothing is sent outside these namespaces. Needs root; exits 77 without.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <regex>
#include <thread>
#include <vector>

#include "EchoHelpers.h"
#include "Fakes.h"
#include "ForgedIcmp.h"
#include "Namespace.h"
#include "SkipOrRun.h"
#include "probe/Probe.h"
#include "probe/Winsock.h"
#include "probe/linux/IcmpPacket.h"
#include "probe/linux/SocketEcho.h"

namespace stayvo {
namespace {

using testing::Echo;
using testing::EchoOutcome;
using testing::KindName;
using testing::NetNamespace;
using testing::RunProgram;

constexpr const char* kInnerEnv = "STAYVO_PROBE_INNER";

struct Topology {
  std::unique_ptr<NetNamespace> a, b, c;
  std::string problem;

  bool Build() {
    const std::string base = "stayvo-probe-" + std::to_string(getpid());
    a = std::make_unique<NetNamespace>(base + "-a");
    b = std::make_unique<NetNamespace>(base + "-b");
    c = std::make_unique<NetNamespace>(base + "-c");
    if (!a->created() || !b->created() || !c->created()) {
      problem = "cannot create network namespaces (ip netns add)";
      return false;
    }
    // Forwarding for the router and the loop; no rate limit on ICMP errors,
    // as the cases follow each other quickly: neither the per-peer one nor
    // the randomised global one (an empty rate mask exempts every type).
    for (const auto* ns : {a.get(), b.get()}) {
      for (const char* s :
           {"net.ipv4.ip_forward=1", "net.ipv4.icmp_ratelimit=0", "net.ipv4.icmp_ratemask=0",
            "net.ipv4.conf.all.send_redirects=0", "net.ipv4.conf.default.send_redirects=0",
            "net.ipv4.conf.all.accept_local=1"}) {
        if (!ns->Sysctl(s)) return Fail(std::string("sysctl ") + s);
      }
    }
    if (!c->Sysctl("net.ipv4.icmp_echo_ignore_all=1")) return Fail("sysctl icmp_echo_ignore_all");
    if (RunProgram({"ip", "link", "add", "va", "netns", a->name(), "type", "veth", "peer", "name",
                    "vb", "netns", b->name()})
            .exitCode != 0) {
      problem = "no veth support";
      return false;
    }
    const bool ok =
        a->Ip({"addr", "add", "10.99.1.1/24", "dev", "va"}) && a->Ip({"link", "set", "va", "up"}) &&
        b->Ip({"addr", "add", "10.99.1.2/24", "dev", "vb"}) && b->Ip({"link", "set", "vb", "up"}) &&
        a->Ip({"route", "add", "10.99.0.0/16", "via", "10.99.1.2"}) && RouteFromOwnAddress("20") &&
        RouteFromOwnAddress("21") && RouteFromOwnAddress("22") &&
        a->Ip({"route", "add", "unreachable", "10.98.1.0/24"}) &&
        a->Ip({"route", "add", "prohibit", "10.98.2.0/24"}) &&
        a->Ip({"route", "add", "blackhole", "10.98.3.0/24"}) &&
        b->Ip({"route", "add", "unreachable", "10.99.20.0/24"}) &&
        b->Ip({"route", "add", "prohibit", "10.99.21.0/24"}) &&
        b->Ip({"route", "add", "blackhole", "10.99.40.0/24"}) &&
        b->Ip({"route", "add", "10.99.30.0/24", "via", "10.99.1.1"});
    return ok || Fail("ip addr/route set-up");
  }

  bool RouteFromOwnAddress(const std::string& n) {
    return a->Ip({"addr", "add", "10.99.1." + n + "/24", "dev", "va"}) &&
           a->Ip(
               {"route", "add", "10.99." + n + ".0/24", "via", "10.99.1.2", "src", "10.99.1." + n});
  }

  bool Fail(const std::string& what) {
    problem = what + " failed";
    return false;
  }
};

Topology* topology = nullptr;

const std::string kPayload(64, 'K');

struct EchoCase {
  const char* name;
  const char* destination;
  std::uint32_t status;
  const char* answeredBy;  // Address in the record; nullptr: not checked
};

// 11050: no route, blackhole; 11003: unreachable or prohibited here or at
// the router; 11002: the router has no route; 11013: TTL runs out in a loop.
const EchoCase kEchoCases[] = {
    {"LoopbackReply", "127.0.0.1", 0, "127.0.0.1"},
    {"ReplyOverTheLink", "10.99.1.2", 0, "10.99.1.2"},
    {"NoRoute", "10.97.1.1", 11050, nullptr},
    {"UnreachableRoute", "10.98.1.1", 11003, nullptr},
    {"ProhibitRoute", "10.98.2.1", 11003, nullptr},
    {"BlackholeRoute", "10.98.3.1", 11050, nullptr},
    {"RouterHasNoRoute", "10.99.22.1", 11002, "10.99.1.2"},
    {"RouterUnreachableRoute", "10.99.20.1", 11003, "10.99.1.2"},
    {"RouterFiltered", "10.99.21.1", 11003, "10.99.1.2"},
    {"TtlExceededInALoop", "10.99.30.1", 11013, nullptr},
    {"SilentDrop", "10.99.40.1", 11010, nullptr},
};

class NamespaceEcho : public ::testing::TestWithParam<std::tuple<IcmpSocketKind, EchoCase>> {};

TEST_P(NamespaceEcho, StatusInTheRecord) {
  // Named copies rather than a structured binding: lambdas capture them.
  const IcmpSocketKind kind = std::get<0>(GetParam());
  const EchoCase c = std::get<1>(GetParam());
  ASSERT_TRUE(topology->a->AllowPingSockets(kind == IcmpSocketKind::Datagram));
  const EchoOutcome outcome = topology->a->Inside([&] { return Echo(c.destination, kPayload); });
  ASSERT_EQ(outcome.kind, kind);
  EXPECT_EQ(outcome.status, c.status) << EchoStatusText(static_cast<std::int32_t>(outcome.status));
  EXPECT_EQ(outcome.replies, c.status == 0 ? 1u : 0u);
  if (c.answeredBy != nullptr) {
    EXPECT_EQ(DottedAddress(outcome.address), c.answeredBy);
  }
  if (c.status == 0) {
    EXPECT_EQ(outcome.data, kPayload);
    EXPECT_LE(outcome.roundTripMs, kEchoTimeoutMs);
  }
  if (c.status == 11010) {
    // The wait is the full timeout on a monotonic clock, not more than that.
    EXPECT_GE(outcome.elapsedMs, 450);
    EXPECT_LT(outcome.elapsedMs, 2000);
  } else {
    EXPECT_LT(outcome.elapsedMs, 450) << "an answer or a local error must end the wait";
  }
}

const IcmpSocketKind kKinds[] = {IcmpSocketKind::Datagram, IcmpSocketKind::Helper};

INSTANTIATE_TEST_SUITE_P(Cases, NamespaceEcho,
                         ::testing::Combine(::testing::ValuesIn(kKinds),
                                            ::testing::ValuesIn(kEchoCases)),
                         [](const auto& info) {
                           return std::string(KindName(std::get<0>(info.param))) + "_" +
                                  std::get<1>(info.param).name;
                         });

// A forged echo reply, made from our request as it went out.
struct Forgery {
  const char* name;
  int idDelta;
  int sequenceDelta;
  bool samePayload;
  std::uint32_t status;  // what the echo must report
};

const Forgery kForgeries[] = {
    {"OtherId", 1, 0, true, 11010},
    {"OtherSequence", 0, 1, true, 11010},
    {"OtherPayload", 0, 0, false, 11010},
    {"ExactReply", 0, 0, true, 0},  // shows that forged replies do arrive
};

// Namespace C answers no echo. A raw socket there reads our request off
// loopback and answers it with the forged reply. The helper checks replies as
// the ping socket does.
class ForgedReply : public ::testing::TestWithParam<std::tuple<IcmpSocketKind, Forgery>> {};

TEST_P(ForgedReply, OnlyTheExactReplyCounts) {
  const auto [kind, forgery] = GetParam();
  const NetNamespace& c = *topology->c;
  ASSERT_TRUE(c.AllowPingSockets(kind == IcmpSocketKind::Datagram));

  std::promise<void> listening;
  auto forged = std::async(std::launch::async, [&, forgery = forgery]() {
    return c.Inside([&]() -> std::string {
      const int fd = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
      listening.set_value();
      if (fd < 0) return "no raw socket";
      std::vector<std::uint8_t> packet(2048);
      for (;;) {
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, 2000) <= 0) {
          close(fd);
          return "request never seen";
        }
        const ssize_t size = recv(fd, packet.data(), packet.size(), 0);
        if (size < 28) continue;
        const std::size_t ip = static_cast<std::size_t>(packet[0] & 0x0F) * 4;
        if (packet[ip] != kIcmpEchoRequest) continue;
        const auto id = static_cast<std::uint16_t>(packet[ip + 4] << 8 | packet[ip + 5]);
        const auto seq = static_cast<std::uint16_t>(packet[ip + 6] << 8 | packet[ip + 7]);
        std::vector<std::uint8_t> data(packet.begin() + static_cast<long>(ip) + 8,
                                       packet.begin() + size);
        if (!forgery.samePayload) data.back() ^= 0x20;
        const auto reply = testing::ForgedEchoReply(
            static_cast<std::uint16_t>(id + forgery.idDelta),
            static_cast<std::uint16_t>(seq + forgery.sequenceDelta), data);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool sent = sendto(fd, reply.data(), reply.size(), 0,
                                 reinterpret_cast<const sockaddr*>(&to), sizeof to) > 0;
        close(fd);
        return sent ? "" : "forged reply not sent";
      }
    });
  });
  listening.get_future().wait();
  const EchoOutcome outcome = c.Inside([&] { return Echo("127.0.0.1", kPayload); });
  ASSERT_EQ(forged.get(), "");
  ASSERT_EQ(outcome.kind, kind);
  EXPECT_EQ(outcome.status, forgery.status);
}

INSTANTIATE_TEST_SUITE_P(Forgeries, ForgedReply,
                         ::testing::Combine(::testing::ValuesIn(kKinds),
                                            ::testing::ValuesIn(kForgeries)),
                         [](const auto& info) {
                           return std::string(KindName(std::get<0>(info.param))) + "_" +
                                  std::get<1>(info.param).name;
                         });

// A raw socket sees every echo reply of the host. Only those that carry our
// identifier may reach its queue, or a flood of other programs' replies
// crowds ours out before the wait ends.
TEST(RawSocketFilter, QueuesOnlyRepliesWithOurIdentifier) {
  const NetNamespace& c = *topology->c;
  ASSERT_TRUE(c.AllowPingSockets(false));
  const auto ourId = static_cast<std::uint16_t>(getpid());
  const auto queued = c.Inside([&]() -> int {
    const int fd = OpenRawEchoSocket();
    if (fd < 0) return -1;
    const int forger = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (forger < 0) return -2;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int n = 0; n < 200; ++n) {
      const auto id = static_cast<std::uint16_t>(n % 50 == 0 ? ourId : ourId + 1 + n);
      const std::vector<std::uint8_t> letters(kPayload.begin(), kPayload.end());
      const auto reply = testing::ForgedEchoReply(id, static_cast<std::uint16_t>(n), letters);
      sendto(forger, reply.data(), reply.size(), 0, reinterpret_cast<const sockaddr*>(&to),
             sizeof to);
    }
    close(forger);
    int count = 0;
    std::vector<std::uint8_t> packet(2048);
    pollfd waiting{fd, POLLIN, 0};
    while (poll(&waiting, 1, 200) > 0 && recv(fd, packet.data(), packet.size(), 0) > 0) ++count;
    close(fd);
    return count;
  });
  EXPECT_EQ(queued, 4);  // n = 0, 50, 100, 150
}

// The helper as people run it: an ordinary user with ping sockets closed,
// the helper holding cap_net_raw in its file's permitted set.
class HelperPrivilege : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(topology->a->AllowPingSockets(false));
    ASSERT_TRUE(topology->c->AllowPingSockets(false));
    std::filesystem::copy_file(testing::EchoHelperPath(), helper_);
  }
  void GiveCapability() {
    const auto set = RunProgram({"setcap", "cap_net_raw+p", helper_});
    ASSERT_EQ(set.exitCode, 0) << set.output;
  }
  // Runs the helper as the ordinary user inside a namespace; the output is
  // its answer, preceded by its capability sets when sampleWhileWaiting asks
  // for them (read once it waits for the reply).
  testing::RunResult RunAsUser(const NetNamespace& ns, std::vector<std::string> arguments,
                               bool sampleWhileWaiting = false) {
    const std::string uid = std::to_string(testing::OrdinaryUid());
    std::string command = "setpriv --reuid=" + uid + " --regid=" + uid + " --clear-groups " +
                          helper_;
    for (const auto& argument : arguments) command += " " + argument;
    if (sampleWhileWaiting) {
      command = command + " & pid=$!; for i in $(seq 300); do"
                " grep -q poll /proc/$pid/wchan 2>/dev/null && break; sleep 0.01; done;"
                " grep -E '^Cap(Inh|Prm|Eff|Amb)' /proc/$pid/status; wait $pid";
    }
    return ns.Inside([&] { return RunProgram({"sh", "-c", command}); });
  }

  testing::TempTree tree_;
  const std::string helper_ = tree_.Path("stayvo-echo");
  const std::string letters_ = std::string(128, '4') ;  // 64 x 'D'
};

TEST_F(HelperPrivilege, WithItsCapabilityItSendsAndKeepsNone) {
  GiveCapability();
  const auto check = RunAsUser(*topology->a, {"--check"});
  EXPECT_EQ(check.exitCode, 0) << check.output;
  const auto reply = RunAsUser(*topology->a, {"127.0.0.1", "500", letters_});
  EXPECT_EQ(reply.exitCode, 0);
  EXPECT_TRUE(std::regex_match(reply.output, std::regex("0 [0-9]+ 127\\.0\\.0\\.1\n")))
      << reply.output;

  // Namespace C answers no echo: the helper waits the whole 500 ms.
  const auto waiting = RunAsUser(*topology->c, {"127.0.0.1", "500", letters_}, true);
  EXPECT_EQ(waiting.exitCode, 0);
  for (const char* set : {"CapInh", "CapPrm", "CapEff", "CapAmb"}) {
    EXPECT_NE(waiting.output.find(std::string(set) + ":\t0000000000000000"), std::string::npos)
        << set << " while waiting for the reply:\n" << waiting.output;
  }
  EXPECT_NE(waiting.output.find("11010 0 0.0.0.0\n"), std::string::npos) << waiting.output;
}

TEST_F(HelperPrivilege, WithoutItsCapabilityItCannotSend) {
  const auto check = RunAsUser(*topology->a, {"--check"});
  EXPECT_EQ(check.exitCode, 1) << check.output;
  const auto reply = RunAsUser(*topology->a, {"127.0.0.1", "500", letters_});
  EXPECT_EQ(reply.exitCode, 0);
  EXPECT_EQ(reply.output, "11050 0 0.0.0.0\n");
}

TEST_F(HelperPrivilege, RefusesABadRequestWithoutAnswer) {
  GiveCapability();
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"localhost", "500", "41"}, {"127.0.0.1", "60000", "41"}, {}}) {
    const auto run = RunAsUser(*topology->a, arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output.find("127.0.0.1"), std::string::npos) << run.output;
  }
}

// Runs this binary again inside namespace A through `ip netns exec` (which
// puts /etc/netns/A/hosts in place of /etc/hosts), optionally behind a
// command prefix, with one Inner test selected.
void RunInner(const std::string& test, const std::string& value,
              const std::vector<std::string>& prefix = {}) {
  const testing::ScopedEnv inner{kInnerEnv, value};
  const auto run = testing::RunSelfInside(*topology->a, test, prefix);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("[       OK ] Inner." + test), std::string::npos) << run.output;
}

class HostsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto dir = topology->a->EtcDir();
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "hosts") << "127.0.0.1 localhost\n"
                                 << "127.0.0.1 " << ProbeHostName() << "\n"
                                 << "fd00::7 stayvo-v6only.test\n"
                                 << "127.0.0.3 stayvo-multi.test\n"
                                 << "127.0.0.2 stayvo-multi.test\n";
    // A name outside the hosts file asks a resolver that isn't there.
    std::ofstream(dir / "resolv.conf") << "nameserver 127.0.0.1\noptions timeout:1 attempts:1\n";
  }
  void TearDown() override { std::filesystem::remove_all(topology->a->EtcDir()); }
};

class FullChain : public HostsFile, public ::testing::WithParamInterface<IcmpSocketKind> {};

TEST_P(FullChain, ProbeReportsTheReplyOfTheMappedHost) {
  ASSERT_TRUE(topology->a->AllowPingSockets(GetParam() == IcmpSocketKind::Datagram));
  RunInner("FullChain", KindName(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FullChain, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(KindName(info.param)); });

// Neither a ping socket nor a helper that may open a raw socket.
TEST_F(HostsFile, WithoutAnyIcmpSocketTheEchoIsAGeneralFailure) {
  ASSERT_TRUE(topology->a->AllowPingSockets(false));
  RunInner("NoIcmpSocket", "None",
           {"setpriv", "--inh-caps=-net_raw", "--bounding-set=-net_raw", "--"});
}

// The halves that run inside namespace A; skipped in a normal run.
class Inner : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* value = std::getenv(kInnerEnv);
    if (value == nullptr) GTEST_SKIP() << "runs only inside a namespace the outer test made";
    expected_ = value;
  }
  std::string expected_;
};

TEST_F(Inner, FullChain) {
  LinuxNetwork network(testing::EchoHelperPath());
  const IcmpHandle handle = network.IcmpCreateFile();
  EXPECT_EQ(KindName(network.SocketKind(handle)), expected_);
  network.IcmpCloseHandle(handle);

  using A = std::array<std::uint8_t, 4>;
  EXPECT_EQ(network.LookupHost(ProbeHostName()), (A{127, 0, 0, 1}));
  EXPECT_EQ(network.LookupHost("stayvo-multi.test"), (A{127, 0, 0, 3})) << "the first address";
  EXPECT_EQ(network.LookupHost("stayvo-v6only.test"), std::nullopt);
  EXPECT_EQ(network.LookupHost("stayvo-unknown.test"), std::nullopt);

  testing::RecordingMessages messages;
  GenericWinsockModule winsock(network, messages);
  RandomGenerator random;
  testing::RecordingSink sink;
  Probe(winsock, random, sink).ProbeOnce();
  ASSERT_EQ(sink.texts.size(), 2u);
  EXPECT_EQ(sink.texts[0], "");
  EXPECT_TRUE(std::regex_match(sink.texts[1], std::regex(R"(\[127\.0\.0\.1\] = \d+ ms)")))
      << sink.texts[1];
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Inner, NoIcmpSocket) {
  LinuxNetwork network(testing::EchoHelperPath());
  const IcmpHandle handle = network.IcmpCreateFile();
  ASSERT_EQ(network.SocketKind(handle), IcmpSocketKind::Helper) << "ping sockets should be closed";
  network.IcmpCloseHandle(handle);
  testing::RecordingMessages messages;
  GenericWinsockModule winsock(network, messages);
  RandomGenerator random;
  testing::RecordingSink sink;
  Probe(winsock, random, sink).ProbeOnce();
  EXPECT_EQ(sink.texts, (std::vector<std::string>{"", "11050   [ ip general failure ]"}));
}

}  // namespace
}  // namespace stayvo

int main(int argc, char** argv) {
  stayvo::Topology topology;
  return stayvo::testing::SkipOrRunAllTests(
      argc, argv,
      [&]() -> std::string {
        if (geteuid() != 0) return "network namespaces need root";
        if (!topology.Build()) return topology.problem;
        stayvo::topology = &topology;
        return "";
      },
      stayvo::kInnerEnv);
}
