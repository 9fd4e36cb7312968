#pragma once
// What passes between the program and its echo helper: the request as the
// helper's arguments, the outcome as one line on its standard output. Plain
// text both ways, so that a request is easy to check and nothing but these
// few values crosses into the privileged process.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stayvo {

inline constexpr const char* kEchoHelperName = "stayvo-echo";
// The probe sends 64 letters; the helper carries no more.
inline constexpr std::size_t kEchoHelperMaxPayload = 64;
// The probe waits 500 ms; a longer wait would only hold the helper longer.
inline constexpr std::uint32_t kEchoHelperMaxTimeoutMs = 500;
// `stayvo-echo --check`: exits 0 when it can open its raw socket.
inline constexpr const char* kEchoHelperCheck = "--check";

struct EchoHelperRequest {
  std::uint32_t destination = 0;  // network order, as inet_addr gives it
  std::string payload;
  std::uint32_t timeoutMs = 0;
};

struct EchoHelperOutcome {
  std::int32_t status = 0;
  std::uint32_t roundTripMs = 0;
  std::uint32_t address = 0;  // network order: the replying or the reporting host
};

// The arguments after the program name: ADDRESS TIMEOUT_MS PAYLOAD_HEX.
std::vector<std::string> EchoHelperArguments(const EchoHelperRequest& request);

// The request those arguments carry, or nothing for anything else: a dotted
// IPv4 address, a wait of 1..500 ms, at most 64 payload bytes in lower-case
// hexadecimal.
std::optional<EchoHelperRequest> ParseEchoHelperArguments(std::span<const std::string> arguments);

// "STATUS ROUNDTRIP ADDRESS\n"
std::string FormatEchoHelperOutcome(const EchoHelperOutcome& outcome);
std::optional<EchoHelperOutcome> ParseEchoHelperOutcome(std::string_view line);

}  // namespace stayvo
