/*
 * Turns an echo request into three helper arguments and parses them back with strict checks, and
 * does the same for the one-line outcome the helper prints. The program calls EchoHelperArguments
 * and ParseEchoHelperOutcome, and the helper calls ParseEchoHelperArguments and
 * FormatEchoHelperOutcome, so each pair must keep the same format.
 */
#include "probe/linux/EchoHelperProtocol.h"

#include <arpa/inet.h>

#include <charconv>

namespace stayvo {

namespace {

// Lower case only, matching HexValue, which refuses 'A' to 'F'; a payload encoded here therefore
// always parses back.
constexpr char kHexDigits[] = "0123456789abcdef";

std::optional<std::uint32_t> DottedToAddress(const std::string& text) {
  in_addr address{};
  // inet_pton takes only the four-part dotted form, never "1" or "0x7f.1".
  if (inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
  return address.s_addr;
}

std::string AddressToDotted(std::uint32_t address) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr in{};
  in.s_addr = address;
  inet_ntop(AF_INET, &in, text, sizeof text);
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// from_chars takes no leading space and no '+'. Empty text, trailing characters or a value too
// large for Number all give nothing, so "12ms" or "4294967296" is refused.
template <class Number>
std::optional<Number> WholeNumber(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::vector<std::string> EchoHelperArguments(const EchoHelperRequest& request) {
  std::string hex;
  for (const unsigned char c : request.payload) {
    // Each byte becomes two digits, high nibble first: payload "ab" gives "6162".
    hex += kHexDigits[c >> 4];
    hex += kHexDigits[c & 0xF];
  }
  return {AddressToDotted(request.destination), std::to_string(request.timeoutMs), hex};
}

std::optional<EchoHelperRequest> ParseEchoHelperArguments(std::span<const std::string> arguments) {
  if (arguments.size() != 3) return std::nullopt;
  EchoHelperRequest request;
  const auto destination = DottedToAddress(arguments[0]);
  const auto timeout = WholeNumber<std::uint32_t>(arguments[1]);
  const std::string& hex = arguments[2];
  // Refused before any decoding: a wait of 0 or above kEchoHelperMaxTimeoutMs, an odd number of
  // digits, or more than kEchoHelperMaxPayload bytes.
  if (!destination || !timeout || *timeout == 0 || *timeout > kEchoHelperMaxTimeoutMs ||
      hex.size() % 2 != 0 || hex.size() / 2 > kEchoHelperMaxPayload) {
    return std::nullopt;
  }
  // The even length checked above keeps hex[i + 1] in range.
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexValue(hex[i]);
    const int low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    request.payload += static_cast<char>(high << 4 | low);
  }
  request.destination = *destination;
  request.timeoutMs = *timeout;
  return request;
}

std::string FormatEchoHelperOutcome(const EchoHelperOutcome& outcome) {
  return std::to_string(outcome.status) + " " + std::to_string(outcome.roundTripMs) + " " +
         AddressToDotted(outcome.address) + "\n";
}

std::optional<EchoHelperOutcome> ParseEchoHelperOutcome(std::string_view line) {
  if (line.empty() || line.back() != '\n') return std::nullopt;
  line.remove_suffix(1);
  const auto first = line.find(' ');
  // With no first space, second stays npos, so one check rejects both cases. Everything after the
  // second space must be a bare dotted address, so a fourth field makes inet_pton fail.
  const auto second = first == std::string_view::npos ? first : line.find(' ', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto status = WholeNumber<std::int32_t>(line.substr(0, first));
  const auto roundTrip = WholeNumber<std::uint32_t>(line.substr(first + 1, second - first - 1));
  const auto address = DottedToAddress(std::string(line.substr(second + 1)));
  if (!status || !roundTrip || !address) return std::nullopt;
  return EchoHelperOutcome{*status, *roundTrip, *address};
}

}  // namespace stayvo
