// The request for any community, and the SNMP settings read from their
// variables' texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "snmp_query/community_request.h"
#include "snmp_query/snmp_settings.h"
#include "tests/support/case_name.h"
#include "tests/support/setting_text.h"
#include "tests/support/snmp_request.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(CommunityRequest, TheDefaultCommunityGivesTheFixedRequest) {
  for (const uint8_t arc : {uint8_t{1}, uint8_t{3}}) {
    CommunityRequest request;
    ASSERT_TRUE(BuildCommunityRequest(arc, "varnek", 6, request));
    const SnmpRequest fixed = BuildRequest(arc);
    EXPECT_EQ(Bytes(request.bytes, request.bytes + request.size),
              Bytes(fixed.begin(), fixed.end()));
  }
}

struct RequestCase {
  const char* name;
  std::size_t communityLength;
  Bytes head;  // everything before the community's own bytes
  friend void PrintTo(const RequestCase& row, std::ostream* out) { *out << row.name; }
};

class CommunityRequestTest : public ::testing::TestWithParam<RequestCase> {};

// Only the lengths BER requires change: the head, the community, then the
// default request's PDU (its bytes from offset 13) unchanged.
TEST_P(CommunityRequestTest, ChangesOnlyTheLengths) {
  const RequestCase& c = GetParam();
  const std::string community(c.communityLength, 'k');
  CommunityRequest request;
  ASSERT_TRUE(BuildCommunityRequest(3, community.data(), community.size(), request));
  Bytes expected = c.head;
  expected.insert(expected.end(), community.begin(), community.end());
  const SnmpRequest fixed = BuildRequest(3);
  expected.insert(expected.end(), fixed.begin() + 13, fixed.end());
  EXPECT_EQ(Bytes(request.bytes, request.bytes + request.size), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommunityRequestTest,
    ::testing::Values(
        RequestCase{"OneByte", 1, {0x30, 0x20, 0x02, 0x01, 0x00, 0x04, 0x01}},
        RequestCase{"Six", 6, {0x30, 0x25, 0x02, 0x01, 0x00, 0x04, 0x06}},
        // 96 bytes: the message's content is 127, the last short form.
        RequestCase{"MessageLength127", 96, {0x30, 0x7F, 0x02, 0x01, 0x00, 0x04, 0x60}},
        RequestCase{"MessageLength128", 97, {0x30, 0x81, 0x80, 0x02, 0x01, 0x00, 0x04, 0x61}},
        RequestCase{"Community127", 127, {0x30, 0x81, 0x9E, 0x02, 0x01, 0x00, 0x04, 0x7F}},
        RequestCase{"Community128", 128, {0x30, 0x81, 0xA0, 0x02, 0x01, 0x00, 0x04, 0x81, 0x80}},
        RequestCase{
            "Community255", 255, {0x30, 0x82, 0x01, 0x1F, 0x02, 0x01, 0x00, 0x04, 0x81, 0xFF}}),
    CaseName());

TEST(CommunityRequest, RefusesEmptyAndOverlongCommunities) {
  CommunityRequest request;
  const std::string longest(kMostCommunity, 'k');
  EXPECT_FALSE(BuildCommunityRequest(1, "", 0, request));
  EXPECT_FALSE(BuildCommunityRequest(1, nullptr, 3, request));
  EXPECT_FALSE(BuildCommunityRequest(1, (longest + "k").c_str(), kMostCommunity + 1, request));
  ASSERT_TRUE(BuildCommunityRequest(1, longest.c_str(), kMostCommunity, request));
  EXPECT_EQ(request.size, kMostRequestSize - 3);
  // The longest request-id drawn (2^30) takes four bytes: the most of all.
  ASSERT_TRUE(
      BuildCommunityRequest(1, longest.c_str(), kMostCommunity, request, kSnmpV2c, 0x40000000));
  EXPECT_EQ(request.size, kMostRequestSize);
  EXPECT_EQ(request.size, CommunityRequestSize(kMostCommunity, 0x40000000));
}

// nullptr: the variable is not set.
struct SettingsCase {
  const char* name;
  const char* community;
  const char* wait;
  const char* retries;
  bool accepted;
  std::string community_after;
  int32_t waitMilliseconds;
  int32_t retriesAfter;
  friend void PrintTo(const SettingsCase& row, std::ostream* out) { *out << row.name; }
};

class SnmpSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SnmpSettingsTest, TakesAllOrNothing) {
  const SettingsCase& c = GetParam();
  // What the settings held before: refused values must leave it untouched.
  SnmpSettings settings{{'o', 'l', 'd'}, 3, 1234, 7};
  const bool accepted =
      ParseSnmpSettings(Setting(c.community), Setting(c.wait), Setting(c.retries), settings);
  EXPECT_EQ(accepted, c.accepted);
  EXPECT_EQ(std::string(settings.community, settings.communityLength), c.community_after);
  EXPECT_EQ(settings.waitMilliseconds, c.waitMilliseconds);
  EXPECT_EQ(settings.retries, c.retriesAfter);
}

const std::string k255(255, 'c');
const std::string k256(256, 'c');

// Refused: every setting keeps what it held.
SettingsCase Refused(const char* name, const char* community, const char* wait,
                     const char* retries) {
  return SettingsCase{name, community, wait, retries, false, "old", 1234, 7};
}

INSTANTIATE_TEST_SUITE_P(
    Table, SnmpSettingsTest,
    ::testing::Values(
        SettingsCase{"NothingSet", nullptr, nullptr, nullptr, true, "varnek", 10000, 0},
        SettingsCase{"AllSet", "public", "2.5", "3", true, "public", 2500, 3},
        SettingsCase{"CommunityOnly", "lab", nullptr, nullptr, true, "lab", 10000, 0},
        SettingsCase{"Community255", k255.c_str(), nullptr, nullptr, true, k255, 10000, 0},
        SettingsCase{"WholeSeconds", nullptr, "60", "10", true, "varnek", 60000, 10},
        SettingsCase{"Millisecond", nullptr, "0.001", "0", true, "varnek", 1, 0},
        SettingsCase{"LeadingDot", nullptr, ".25", nullptr, true, "varnek", 250, 0},
        SettingsCase{"TrailingDot", nullptr, "7.", nullptr, true, "varnek", 7000, 0},
        SettingsCase{"SixtyPointZero", nullptr, "60.000", nullptr, true, "varnek", 60000, 0},
        Refused("EmptyCommunity", "", "1", "1"),
        Refused("Community256", k256.c_str(), nullptr, nullptr),
        Refused("WaitZero", "public", "0", nullptr),
        Refused("WaitZeroPointZero", nullptr, "0.000", nullptr),
        Refused("WaitOverSixty", nullptr, "60.001", nullptr),
        Refused("WaitHuge", nullptr, "99999999999999999999", nullptr),
        Refused("WaitFinerThanMilliseconds", nullptr, "1.0005", nullptr),
        Refused("WaitNegative", nullptr, "-1", nullptr),
        Refused("WaitWithUnit", nullptr, "5s", nullptr), Refused("WaitEmpty", nullptr, "", nullptr),
        Refused("WaitDotOnly", nullptr, ".", nullptr),
        Refused("WaitSpaces", nullptr, " 5", nullptr),
        Refused("WaitExponent", nullptr, "1e1", nullptr),
        Refused("RetriesEleven", "public", "1", "11"),
        Refused("RetriesNegative", nullptr, nullptr, "-1"),
        Refused("RetriesEmpty", nullptr, nullptr, ""),
        Refused("RetriesDecimal", nullptr, nullptr, "1.0"),
        Refused("RetriesHuge", nullptr, nullptr, "4294967297")),
    CaseName());

struct PortCase {
  const char* name;
  const char* text;  // nullptr: unset
  bool accepted;
  uint16_t after;
  friend void PrintTo(const PortCase& row, std::ostream* out) { *out << row.name; }
};

class SnmpPortTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(SnmpPortTest, TakesAWholePortOrLeavesIt) {
  const PortCase& c = GetParam();
  uint16_t port = 7;  // what it held: a refusal leaves it
  EXPECT_EQ(ParseSnmpPort(Setting(c.text), port), c.accepted);
  EXPECT_EQ(port, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SnmpPortTest,
    ::testing::Values(PortCase{"Unset", nullptr, true, 7}, PortCase{"One", "1", true, 1},
                      PortCase{"Recording", "1161", true, 1161},
                      PortCase{"Highest", "65535", true, 65535},
                      PortCase{"LeadingZero", "0161", true, 161}, PortCase{"Zero", "0", false, 7},
                      PortCase{"Above", "65536", false, 7},
                      PortCase{"Huge", "99999999999", false, 7}, PortCase{"Empty", "", false, 7},
                      PortCase{"Negative", "-1", false, 7}, PortCase{"Name", "snmp", false, 7},
                      PortCase{"Blank", " 161", false, 7},
                      PortCase{"WithHost", "1.2.3.4:161", false, 7}),
    CaseName());

struct DecimalCase {
  const char* name;
  const char* text;
  int32_t most;
  bool accepted;
  int32_t after;
  friend void PrintTo(const DecimalCase& row, std::ostream* out) { *out << row.name; }
};

class BoundedDecimalTest : public ::testing::TestWithParam<DecimalCase> {};

// Bounds up to the largest int32: a digit past the bound is refused
// without the count overflowing on its way there.
TEST_P(BoundedDecimalTest, TakesDigitsUpToTheBound) {
  const DecimalCase& c = GetParam();
  int32_t value = 7;  // what it held: a refusal leaves it
  EXPECT_EQ(ParseBoundedDecimal(c.text, std::strlen(c.text), c.most, value), c.accepted);
  EXPECT_EQ(value, c.after);
}

constexpr int32_t kLargestInt32 = 2147483647;

INSTANTIATE_TEST_SUITE_P(
    Table, BoundedDecimalTest,
    ::testing::Values(
        DecimalCase{"Zero", "0", 10, true, 0}, DecimalCase{"AtBound", "10", 10, true, 10},
        DecimalCase{"AboveBound", "11", 10, false, 7}, DecimalCase{"Empty", "", 10, false, 7},
        DecimalCase{"Sign", "+1", 10, false, 7},
        DecimalCase{"LargestInt32", "2147483647", kLargestInt32, true, kLargestInt32},
        DecimalCase{"OneAboveInt32", "2147483648", kLargestInt32, false, 7},
        DecimalCase{"ElevenDigits", "21474836470", kLargestInt32, false, 7},
        DecimalCase{"TwentyDigits", "99999999999999999999", kLargestInt32, false, 7},
        DecimalCase{"NineDigitsUnderLargeBound", "999999999", 2000000000, true, 999999999},
        DecimalCase{"TenDigitsOverLargeBound", "3000000000", 2000000000, false, 7},
        DecimalCase{"ManyLeadingZeros", "000000000000000000000042", kLargestInt32, true, 42}),
    CaseName());

}  // namespace
