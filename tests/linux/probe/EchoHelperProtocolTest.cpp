// The echo helper's request and answer: what the program writes is what the
// helper reads, and the helper refuses every other request before it touches
// its capability.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "probe/linux/EchoHelperProtocol.h"

namespace stayvo {
namespace {

// The bytes are copied in memory order, so the value holds a.b.c.d in network order on any host.
std::uint32_t Address(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  const std::uint8_t bytes[] = {a, b, c, d};
  std::uint32_t value = 0;
  std::memcpy(&value, bytes, 4);
  return value;
}

TEST(EchoHelperProtocol, RequestsSurviveTheRoundTrip) {
  // Five bytes cover NUL, the ends of the signed range and 0xff, and 59 'Q's bring the total to
  // 64, the most a request may carry.
  const std::string everyByte = std::string("\0\x01\x7f\x80\xff", 5) + std::string(59, 'Q');
  for (const EchoHelperRequest& request : {
           // The three cases use the 64-byte limit with a 500 ms wait, an empty payload with the
           // smallest wait of 1 ms, and every byte kind with 250 ms.
           EchoHelperRequest{Address(127, 0, 0, 1), std::string(64, 'A'), 500},
           EchoHelperRequest{Address(10, 99, 1, 2), "", 1},
           EchoHelperRequest{Address(255, 255, 255, 254), everyByte, 250},
       }) {
    const auto arguments = EchoHelperArguments(request);
    const auto parsed = ParseEchoHelperArguments(arguments);
    ASSERT_TRUE(parsed.has_value()) << arguments[0] << " " << arguments[1] << " " << arguments[2];
    EXPECT_EQ(parsed->destination, request.destination);
    EXPECT_EQ(parsed->payload, request.payload);
    EXPECT_EQ(parsed->timeoutMs, request.timeoutMs);
  }
  // The arguments are the dotted address, the wait in decimal and the payload in lowercase hex:
  // "AZ" is 0x41 0x5a, which gives "415a".
  EXPECT_EQ(EchoHelperArguments({Address(127, 0, 0, 1), "AZ", 500}),
            (std::vector<std::string>{"127.0.0.1", "500", "415a"}));
}

TEST(EchoHelperProtocol, RefusesEveryOtherRequest) {
  // 128 'a' digits decode to 64 bytes; appending "41" makes 65 bytes, one past the limit.
  const std::string letters64(128, 'a');
  const struct {
    const char* why;
    std::vector<std::string> arguments;
  } refused[] = {
      {"too few", {"127.0.0.1", "500"}},
      {"too many", {"127.0.0.1", "500", "41", "41"}},
      {"a name, not an address", {"localhost", "500", "41"}},
      {"a short address form", {"127.1", "500", "41"}},
      {"a hexadecimal address", {"0x7f.0.0.1", "500", "41"}},
      {"an address with blanks", {" 127.0.0.1", "500", "41"}},
      {"no wait", {"127.0.0.1", "0", "41"}},
      {"a wait past the probe's", {"127.0.0.1", "501", "41"}},
      {"a negative wait", {"127.0.0.1", "-5", "41"}},
      {"a wait with a unit", {"127.0.0.1", "500ms", "41"}},
      {"65 bytes", {"127.0.0.1", "500", letters64 + "41"}},
      {"an odd digit count", {"127.0.0.1", "500", "414"}},
      {"capital hex digits", {"127.0.0.1", "500", "4A"}},
      {"not hex", {"127.0.0.1", "500", "zz"}},
  };
  // Together the cases require exactly three arguments, a four-part decimal address with no
  // blanks, a bare wait from 1 to 500, and at most 64 bytes given as an even count of lowercase
  // hex digits.
  for (const auto& c : refused) {
    EXPECT_FALSE(ParseEchoHelperArguments(c.arguments).has_value()) << c.why;
  }
  EXPECT_TRUE(ParseEchoHelperArguments(std::vector<std::string>{"127.0.0.1", "500", letters64})
                  .has_value())
      << "64 bytes are the probe's own";
}

TEST(EchoHelperProtocol, OutcomeLines) {
  const EchoHelperOutcome reply{0, 3, Address(127, 0, 0, 1)};
  // An outcome line is status, round trip and dotted address, separated by single spaces and
  // ending in a newline.
  EXPECT_EQ(FormatEchoHelperOutcome(reply), "0 3 127.0.0.1\n");
  const EchoHelperOutcome error{11003, 12, Address(10, 99, 1, 2)};
  const auto parsed = ParseEchoHelperOutcome(FormatEchoHelperOutcome(error));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->status, 11003);
  EXPECT_EQ(parsed->roundTripMs, 12u);
  EXPECT_EQ(parsed->address, Address(10, 99, 1, 2));

  // The parser refuses empty text, a missing newline, a missing field, a status that is not a
  // number, a negative time, a three-part address, a double space and an extra field.
  for (const char* broken : {"", "0 3 127.0.0.1", "0 3\n", "x 3 127.0.0.1\n", "0 -3 127.0.0.1\n",
                             "0 3 127.0.0\n", "0  3 127.0.0.1\n", "0 3 127.0.0.1 9\n"}) {
    EXPECT_FALSE(ParseEchoHelperOutcome(broken).has_value()) << "'" << broken << "'";
  }
}

}  // namespace
}  // namespace stayvo
