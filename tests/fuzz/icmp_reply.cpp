// Recognising the reply to our echo request. Any bytes at all are safe to
// hand to the parser; what it accepts is exactly our reply: type 0, a valid
// checksum, our identifier, sequence and data; one byte changed in a reply
// makes it someone else's.
//
// Input: identifier, sequence, payload length, a flag for the raw socket
// form, a byte position to change, then the bytes of a received packet.
#include <cstdint>

#include "ForgedIcmp.h"
#include "FuzzCheck.h"
#include "probe/linux/IcmpPacket.h"

namespace {

using stayvo::testing::Bytes;
using stayvo::testing::WithIpHeader;

std::uint16_t Be16(const Bytes& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

// Our request turned into its reply, as the host sends it back.
Bytes ReplyTo(std::uint16_t id, std::uint16_t sequence, const Bytes& payload) {
  Bytes reply = stayvo::BuildEchoRequest(id, sequence, payload);
  FUZZ_CHECK(reply.size() == stayvo::kIcmpHeaderSize + payload.size());
  FUZZ_CHECK(stayvo::IcmpChecksum(reply) == 0);
  return stayvo::testing::Rewritten(std::move(reply), 0, stayvo::kIcmpEchoReply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto id = input.ConsumeIntegral<std::uint16_t>();
  const auto sequence = input.ConsumeIntegral<std::uint16_t>();
  const Bytes payload = input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange(0, 128));
  const bool isRaw = input.ConsumeBool();
  const auto position = input.ConsumeIntegral<std::uint16_t>();
  const auto change = input.ConsumeIntegralInRange<std::uint8_t>(1, 255);
  const Bytes received = input.ConsumeRemainingBytes<std::uint8_t>();

  // Arbitrary bytes: no crash, and an accepted packet is truly our reply.
  if (stayvo::ParseEchoReply(received, isRaw, id, sequence, payload)) {
    Bytes icmp = received;
    if (isRaw) {
      FUZZ_CHECK(received.size() >= 20 && received[0] >> 4 == 4 && received[9] == 1);
      const std::size_t header = (received[0] & 0x0F) * 4u;
      icmp.assign(received.begin() + header, received.begin() + Be16(received, 2));
    }
    FUZZ_CHECK(icmp.size() == stayvo::kIcmpHeaderSize + payload.size());
    FUZZ_CHECK(icmp[0] == stayvo::kIcmpEchoReply && icmp[1] == 0);
    FUZZ_CHECK(stayvo::IcmpChecksum(icmp) == 0);
    FUZZ_CHECK(Be16(icmp, 4) == id && Be16(icmp, 6) == sequence);
    FUZZ_CHECK(std::equal(payload.begin(), payload.end(), icmp.begin() + stayvo::kIcmpHeaderSize));
  }
  (void)stayvo::ErrorConcernsRequest(received, id, sequence);

  // Our own reply is accepted in both forms; our request is not.
  const Bytes reply = ReplyTo(id, sequence, payload);
  FUZZ_CHECK(stayvo::ParseEchoReply(reply, false, id, sequence, payload));
  FUZZ_CHECK(stayvo::ParseEchoReply(WithIpHeader(reply), true, id, sequence, payload));
  FUZZ_CHECK(!stayvo::ParseEchoReply(stayvo::BuildEchoRequest(id, sequence, payload), false, id,
                                     sequence, payload));

  // One byte of the ICMP message changed: no longer ours.
  Bytes changed = reply;
  changed[position % changed.size()] ^= change;
  FUZZ_CHECK(!stayvo::ParseEchoReply(changed, false, id, sequence, payload));
  FUZZ_CHECK(!stayvo::ParseEchoReply(WithIpHeader(changed), true, id, sequence, payload));
  // A reply cut short or with a byte too many is not ours either.
  Bytes longer = reply;
  longer.push_back(0);
  FUZZ_CHECK(!stayvo::ParseEchoReply(longer, false, id, sequence, payload));
  Bytes shorter(reply.begin(), reply.end() - 1);
  FUZZ_CHECK(!stayvo::ParseEchoReply(shorter, false, id, sequence, payload));
  // An error about our request concerns us; about another's does not.
  FUZZ_CHECK(stayvo::ErrorConcernsRequest(stayvo::BuildEchoRequest(id, sequence, payload), id, sequence));
  FUZZ_CHECK(!stayvo::ErrorConcernsRequest(
      stayvo::BuildEchoRequest(static_cast<std::uint16_t>(id + 1), sequence, payload), id, sequence));
  return 0;
}
