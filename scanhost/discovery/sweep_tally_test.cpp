// The sweep's tally: which answers make which target up, over a target set
// of several intervals, and the round trip each keeps.
#include "scanhost/discovery/sweep_tally.h"

#include <gtest/gtest.h>

#include <string>

#include "scanhost/discovery/round_trip.h"
#include "tests/support/case_name.h"
#include "util/byte_order.h"

namespace {

// Positions 0-2, 3, and 4-259.
AddressSet Targets() {
  AddressSet targets;
  targets.Add({AddressOf(198, 18, 0, 1), AddressOf(198, 18, 0, 3)});
  targets.Add({AddressOf(198, 18, 5, 10), AddressOf(198, 18, 5, 10)});
  targets.Add({AddressOf(198, 18, 7, 0), AddressOf(198, 18, 7, 255)});
  return targets;
}

constexpr uint64_t kNotUp = UINT64_MAX;

struct HeardCase {
  std::string name;
  uint32_t address;
  ProbeAnswer answer;
  uint64_t up;  // the position found up, or kNotUp
};

const HeardCase kHeard[] = {
    {"first_of_the_set", AddressOf(198, 18, 0, 1), ProbeAnswer::EchoReply, 0},
    {"last_of_an_interval", AddressOf(198, 18, 0, 3), ProbeAnswer::TcpReset, 2},
    {"single_address_interval", AddressOf(198, 18, 5, 10), ProbeAnswer::ArpReply, 3},
    {"inside_a_later_interval", AddressOf(198, 18, 7, 128), ProbeAnswer::Refused, 132},
    {"last_of_the_set", AddressOf(198, 18, 7, 255), ProbeAnswer::Connected, 259},
    {"below_the_set", AddressOf(198, 18, 0, 0), ProbeAnswer::EchoReply, kNotUp},
    {"between_intervals", AddressOf(198, 18, 5, 11), ProbeAnswer::EchoReply, kNotUp},
    {"above_the_set", AddressOf(198, 18, 8, 0), ProbeAnswer::EchoReply, kNotUp},
    {"unreachable_is_no_host", AddressOf(198, 18, 0, 2), ProbeAnswer::Unreachable, kNotUp},
};

class HeardTable : public ::testing::TestWithParam<HeardCase> {};

TEST_P(HeardTable, OnlyACountingAnswerFromATargetMakesItUp) {
  const HeardCase& row = GetParam();
  const AddressSet targets = Targets();
  SweepTally tally(targets);
  tally.Heard(row.address, row.answer, 1000);
  EXPECT_EQ(tally.UpCount(), row.up == kNotUp ? 0u : 1u);
  for (uint64_t i = 0; i < tally.Count(); ++i) EXPECT_EQ(tally.IsUp(i), i == row.up) << i;
  if (row.up != kNotUp) {
    EXPECT_EQ(tally.AddressAt(row.up), row.address);
  }
}

INSTANTIATE_TEST_SUITE_P(Discovery, HeardTable, ::testing::ValuesIn(kHeard), CaseName());

TEST(SweepTally, RoundTripFromTheLastSendToTheFirstAnswer) {
  const AddressSet targets = Targets();
  SweepTally tally(targets);
  tally.NoteSent(3, 1000);
  tally.NoteSent(3, 501000);  // asked again on the second pass
  tally.NoteSent(132, 2000);
  tally.Heard(AddressOf(198, 18, 5, 10), ProbeAnswer::ArpReply, 503500);
  tally.Heard(AddressOf(198, 18, 5, 10), ProbeAnswer::EchoReply,
              900000);  // later answers change nothing
  tally.Heard(AddressOf(198, 18, 7, 128), ProbeAnswer::TcpSynAck, 92000);
  EXPECT_EQ(tally.RoundTrip(3), 2500u);
  EXPECT_EQ(tally.RoundTrip(132), 90000u);
  EXPECT_EQ(tally.RoundTrip(0), kNoRoundTrip);
  EXPECT_EQ(tally.UpCount(), 2u);
  EXPECT_EQ(tally.SlowestRoundTrip(), 90000);
}

TEST(SweepTally, AnAnswerWithoutCookieCountsOnlyOnceAsked) {
  const AddressSet targets = Targets();
  SweepTally tally(targets);
  // Before its ask: refused, and the later ask's own answer still counts.
  tally.HeardAfterAsking(AddressOf(198, 18, 5, 10), ProbeAnswer::ArpReply, 400);
  EXPECT_FALSE(tally.IsUp(3));
  tally.NoteSent(3, 1000);
  tally.HeardAfterAsking(AddressOf(198, 18, 5, 10), ProbeAnswer::ArpReply, 1700);
  EXPECT_EQ(tally.RoundTrip(3), 700u);
  // Asked at the sweep's very start: its round trip counts from there.
  tally.NoteSent(0, 0);
  tally.HeardAfterAsking(AddressOf(198, 18, 0, 1), ProbeAnswer::ArpReply, 300);
  EXPECT_EQ(tally.RoundTrip(0), 300u);
  EXPECT_EQ(tally.UpCount(), 2u);
}

}  // namespace
