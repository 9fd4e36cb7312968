// The reply check and the status mapping of the Linux echo, on crafted bytes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "ForgedIcmp.h"
#include "probe/linux/IcmpPacket.h"
#include "probe/linux/IcmpStatus.h"

namespace stayvo {
namespace {

using testing::Bytes;
using testing::Rewritten;
using testing::WithIpHeader;

// The 64-byte payload matches the probe's own echo data. The id and sequence use distinct bytes,
// so a swapped byte order shows.
const Bytes kPayload(64, 'Q');
constexpr std::uint16_t kId = 0x1234;
constexpr std::uint16_t kSeq = 0xBEEF;

TEST(IcmpPacket, RequestCarriesIdSequenceDataAndAValidChecksum) {
  const Bytes request = BuildEchoRequest(kId, kSeq, kPayload);
  ASSERT_EQ(request.size(), 8 + kPayload.size());
  // The 8-byte header is type, code 0, checksum, then the id and the sequence, each high byte
  // first.
  EXPECT_EQ(request[0], kIcmpEchoRequest);
  EXPECT_EQ(request[1], 0);
  EXPECT_EQ(request[4], 0x12);
  EXPECT_EQ(request[5], 0x34);
  EXPECT_EQ(request[6], 0xBE);
  EXPECT_EQ(request[7], 0xEF);
  EXPECT_EQ(Bytes(request.begin() + 8, request.end()), kPayload);
  EXPECT_EQ(IcmpChecksum(request), 0) << "a packet with its checksum in place sums to zero";
}

TEST(IcmpPacket, ChecksumOfKnownBytesAndOddLength) {
  // Worked example of RFC 1071: 00 01 f2 03 f4 f5 f6 f7 sums to 0xddf2.
  EXPECT_EQ(IcmpChecksum(Bytes{0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7}), 0x220d);
  // An odd last byte counts as the high half of a word.
  EXPECT_EQ(IcmpChecksum(Bytes{0x01}), 0xFEFF);
  // The 8-byte header plus 3 data bytes gives an odd length of 11, so the padding rule applies
  // when the request is built as well.
  const Bytes odd = BuildEchoRequest(1, 2, Bytes{'A', 'B', 'C'});
  EXPECT_EQ(IcmpChecksum(odd), 0);
}

// isRaw makes the parser expect an IPv4 header before the ICMP message, as a raw socket delivers
// it. ours is the expected verdict.
struct ReplyCase {
  const char* name;
  Bytes packet;
  bool isRaw;
  bool ours;
};

// The packet is taken by value, so each case changes its own copy.
Bytes Modified(Bytes packet, std::size_t at, std::uint8_t value) {
  packet[at] = value;
  return packet;
}

Bytes CorruptPayload() {
  Bytes data = kPayload;
  // Only the last byte differs, so the comparison must cover the whole payload.
  data[63] = 'R';
  return testing::ForgedEchoReply(kId, kSeq, data);
}

std::vector<ReplyCase> ReplyCases() {
  const Bytes ours = testing::ForgedEchoReply(kId, kSeq, kPayload);
  Bytes ownRequest = BuildEchoRequest(kId, kSeq, kPayload);
  Bytes truncated = ours;
  truncated.pop_back();
  Bytes longer = testing::ForgedEchoReply(kId, kSeq, Bytes(65, 'Q'));
  // Flipping the low bit of checksum byte 3 leaves the rest of the packet intact.
  Bytes badChecksum = Modified(ours, 3, static_cast<std::uint8_t>(ours[3] ^ 0x01));
  Bytes rawTrailing = WithIpHeader(ours);
  rawTrailing.push_back(0);  // link padding past the IP total length
  Bytes rawShortTotal = WithIpHeader(ours);
  // Byte 3 is the low byte of the IP total length, so one less makes that length end one byte
  // before the reply does.
  rawShortTotal[3] = static_cast<std::uint8_t>(rawShortTotal[3] - 1);
  // In byte 0, 0x65 gives version 6; 0x44 gives a 16-byte header, below the 20-byte minimum; 0x4F
  // gives a 60-byte header on a packet that holds only 20 bytes.
  return {
      {"OurReplyOnPingSocket", ours, false, true},
      {"OurReplyBehindIpHeader", WithIpHeader(ours), true, true},
      {"OurReplyBehindIpOptions", WithIpHeader(ours, 8), true, true},
      {"PaddingPastIpTotalLengthIgnored", rawTrailing, true, true},
      {"RawPacketReadAsPingPacket", WithIpHeader(ours), false, false},
      {"PingPacketReadAsRawPacket", ours, true, false},
      {"ForeignId", testing::ForgedEchoReply(kId + 1, kSeq, kPayload), false, false},
      {"ForeignIdOnRawSocket", WithIpHeader(testing::ForgedEchoReply(0x4321, kSeq, kPayload)), true, false},
      {"ForeignSequence", testing::ForgedEchoReply(kId, kSeq - 1, kPayload), false, false},
      {"ForeignPayload", CorruptPayload(), false, false},
      {"ShorterPayload", truncated, false, false},
      {"LongerPayload", longer, false, false},
      {"BadChecksum", badChecksum, false, false},
      {"OwnRequestSeenOnLoopback", WithIpHeader(ownRequest), true, false},
      {"NonZeroCode", Rewritten(ours, 1, 1), false, false},
      {"NotIcmpProtocol", WithIpHeader(ours, 0, 17), true, false},
      {"IpTotalLengthCutsIntoReply", rawShortTotal, true, false},
      {"IpVersion6", Modified(WithIpHeader(ours), 0, 0x65), true, false},
      {"IpHeaderLengthTooSmall", Modified(WithIpHeader(ours), 0, 0x44), true, false},
      {"IpHeaderLengthPastPacket", Modified(WithIpHeader(Bytes{}), 0, 0x4F), true, false},
      {"Empty", Bytes{}, false, false},
      {"EmptyRaw", Bytes{}, true, false},
      {"HeaderOnly", Bytes(ours.begin(), ours.begin() + 8), false, false},
  };
}

class EchoReplyParse : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(EchoReplyParse, MatchesOnlyTheReplyToOurRequest) {
  const ReplyCase& c = GetParam();
  EXPECT_EQ(ParseEchoReply(c.packet, c.isRaw, kId, kSeq, kPayload), c.ours);
}

// Each case's name becomes the test suffix, so names must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Packets, EchoReplyParse, ::testing::ValuesIn(ReplyCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IcmpPacket, EmptyPayloadReplyMatches) {
  EXPECT_TRUE(ParseEchoReply(testing::ForgedEchoReply(kId, kSeq, {}), false, kId, kSeq, {}));
  // With an empty expected payload, any reply data, even one byte, is foreign.
  EXPECT_FALSE(ParseEchoReply(testing::ForgedEchoReply(kId, kSeq, Bytes{'A'}), false, kId, kSeq, {}));
}

TEST(IcmpPacket, ErrorBelongsToOurRequestOnlyByItsIdAndSequence) {
  const Bytes request = BuildEchoRequest(kId, kSeq, kPayload);
  const Bytes firstEight(request.begin(), request.begin() + 8);  // all an ICMP error must quote
  EXPECT_TRUE(ErrorConcernsRequest(request, kId, kSeq));
  EXPECT_TRUE(ErrorConcernsRequest(firstEight, kId, kSeq));
  // An error raised on this host arrives without a quoted packet and is taken as ours.
  EXPECT_TRUE(ErrorConcernsRequest({}, kId, kSeq)) << "a local error carries no packet";
  EXPECT_FALSE(ErrorConcernsRequest(BuildEchoRequest(kId + 1, kSeq, kPayload), kId, kSeq));
  EXPECT_FALSE(ErrorConcernsRequest(BuildEchoRequest(kId, kSeq + 1, kPayload), kId, kSeq));
  // A quoted reply with the same id and sequence is refused, so the type counts as well.
  EXPECT_FALSE(ErrorConcernsRequest(testing::ForgedEchoReply(kId, kSeq, kPayload), kId, kSeq));
  // Seven bytes cannot hold the sequence, so such a quote is not matched.
  EXPECT_FALSE(ErrorConcernsRequest(Bytes(firstEight.begin(), firstEight.begin() + 7), kId, kSeq));
}

struct IcmpErrorCase {
  std::uint8_t type;
  std::uint8_t code;
  std::int32_t status;
};

TEST(IcmpStatus, IcmpErrorsMapIntoTheStatusTable) {
  // The table maps each listed type 3 code, and the unlisted code 99 falls back to 11003. Types 11
  // and 12 and type 4 have their own values, and types 5, 0 and 8 end at 11050.
  const IcmpErrorCase cases[] = {
      {3, 0, 11002},  {3, 1, 11003},  {3, 2, 11004},  {3, 3, 11005},  {3, 4, 11009},
      {3, 5, 11012},  {3, 6, 11002},  {3, 7, 11003},  {3, 9, 11002},  {3, 10, 11003},
      {3, 11, 11002}, {3, 13, 11003}, {3, 99, 11003}, {11, 0, 11013}, {11, 1, 11014},
      {12, 0, 11015}, {12, 2, 11015}, {4, 0, 11016},  {5, 0, 11050},  {0, 0, 11050},
      {8, 0, 11050},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StatusFromIcmpError(c.type, c.code), c.status)
        << "type " << int(c.type) << " code " << int(c.code);
  }
}

TEST(IcmpStatus, SocketErrorsMapIntoTheStatusTableAndNeverToSuccess) {
  // Errors that are not listed, and 0 itself, give 11050, so no error can read as success.
  const std::pair<int, std::int32_t> cases[] = {
      {EHOSTUNREACH, 11003}, {EACCES, 11003},   {ENETUNREACH, 11050}, {EINVAL, 11050},
      {EMSGSIZE, 11009},     {ENOBUFS, 11006},  {EPERM, 11050},       {0, 11050},
      {EBADF, 11050},        {ENETDOWN, 11050},
  };
  for (const auto& [error, status] : cases) EXPECT_EQ(StatusFromErrno(error), status) << error;
}

}  // namespace
}  // namespace stayvo
