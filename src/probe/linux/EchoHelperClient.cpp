#include "probe/linux/EchoHelperClient.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "probe/Winsock.h"
#include "probe/linux/EchoHelperProtocol.h"
#include "util/linux/CleanSpawn.h"

namespace stayvo {

namespace {

using Clock = std::chrono::steady_clock;

// Time for the helper to start on a busy machine, on top of the echo's wait.
constexpr std::chrono::milliseconds kHelperStartAllowance{2000};

struct HelperRun {
  bool finished = false;  // ran and ended by itself within the time allowed
  int exitCode = -1;
  std::string output;
};

void Reap(pid_t child, int& status) {
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// Runs the helper with the given arguments and an empty environment, its
// output read up to the deadline; a helper still running then is killed.
HelperRun RunHelper(const std::string& path, std::vector<std::string> arguments,
                    std::chrono::milliseconds limit) {
  HelperRun run;
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return run;

  CleanSpawn clean(false);
  clean.OutputTo(pipeEnds[1]);
  std::string program = path;
  std::vector<char*> argv{program.data()};
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  char* environment[] = {nullptr};
  pid_t child = 0;
  // posix_spawn, not spawnp: the helper is named by its full path only.
  const int started = posix_spawn(&child, program.c_str(), clean.Actions(), clean.Attributes(),
                                  argv.data(), environment);
  close(pipeEnds[1]);
  if (started != 0) {
    close(pipeEnds[0]);
    return run;
  }

  const auto deadline = Clock::now() + limit;
  bool ended = false;
  char chunk[256];
  while (!ended) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd waiting{pipeEnds[0], POLLIN, 0};
    const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    const ssize_t size = read(pipeEnds[0], chunk, sizeof chunk);
    if (size < 0 && errno == EINTR) continue;
    if (size <= 0) {
      ended = true;
    } else if (run.output.size() < 1024) {  // one short line is all it ever says
      run.output.append(chunk, static_cast<std::size_t>(size));
    }
  }
  close(pipeEnds[0]);
  if (!ended) kill(child, SIGKILL);
  int status = 0;
  Reap(child, status);
  run.finished = ended && WIFEXITED(status);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

void WriteFailure(EchoReplyBuffer& buffer) {
  WriteEchoField(buffer, kEchoStatusOffset, static_cast<std::uint32_t>(kIpGeneralFailure));
  WriteEchoField(buffer, kEchoRoundTripOffset, 0);
}

}  // namespace

std::string EchoHelperBesideProgram() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return (program.parent_path() / kEchoHelperName).string();
}

std::uint32_t EchoThroughHelper(const std::string& helperPath, std::uint32_t destination,
                                const std::string& data, EchoReplyBuffer& replyBuffer,
                                std::uint32_t timeoutMs) {
  if (helperPath.empty() || data.size() > kEchoHelperMaxPayload) {
    WriteFailure(replyBuffer);
    return 0;
  }
  const EchoHelperRequest request{destination, data,
                                  std::clamp<std::uint32_t>(timeoutMs, 1, kEchoHelperMaxTimeoutMs)};
  const HelperRun run =
      RunHelper(helperPath, EchoHelperArguments(request),
                std::chrono::milliseconds(request.timeoutMs) + kHelperStartAllowance);
  const auto outcome =
      run.finished && run.exitCode == 0 ? ParseEchoHelperOutcome(run.output) : std::nullopt;
  if (!outcome) {
    WriteFailure(replyBuffer);
    return 0;
  }
  std::memcpy(replyBuffer.data() + kEchoAddressOffset, &outcome->address, 4);
  WriteEchoField(replyBuffer, kEchoStatusOffset, static_cast<std::uint32_t>(outcome->status));
  WriteEchoField(replyBuffer, kEchoRoundTripOffset, outcome->roundTripMs);
  if (outcome->status != kIpSuccess) return 0;
  // The helper saw exactly our data come back; the record carries it as
  // IcmpSendEcho's does.
  WriteEchoField(replyBuffer, kEchoDataSizeOffset, static_cast<std::uint32_t>(data.size()), 2);
  std::copy(data.begin(), data.end(), replyBuffer.begin() + kEchoDataOffset);
  return 1;
}

bool EchoHelperCanSend(const std::string& helperPath) {
  if (helperPath.empty()) return false;
  const HelperRun run = RunHelper(helperPath, {kEchoHelperCheck}, kHelperStartAllowance);
  return run.finished && run.exitCode == 0;
}

}  // namespace stayvo
