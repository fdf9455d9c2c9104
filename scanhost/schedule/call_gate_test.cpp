// The call gate as a table: events at given times, then the time at which
// the next call may start. Times are milliseconds from an arbitrary start.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "scanhost/schedule/call_gate.h"
#include "tests/support/case_name.h"

namespace {

constexpr double kAfterAReturn = -1;  // the gate waits for a call to return

enum class Kind { Start, Answer, Silent };

struct GateEvent {
  Kind kind;
  double at;  // ms
  int count;  // calls started, or the oldest running calls returned
  size_t column = 0;
  bool newAddress = true;
};

struct GateCase {
  std::string name;
  std::vector<GateEvent> events;
  size_t column;  // the next call's column
  bool newAddress;
  double asked;  // ms
  double start;  // ms, or kAfterAReturn
  GateSettings settings = {};
  std::vector<uint32_t> descriptors = {1, 1};
};

GateSettings Budget(uint64_t descriptors) {
  GateSettings settings;
  settings.descriptors = descriptors;
  return settings;
}
GateSettings Rate(double addresses) {
  GateSettings settings;
  settings.addressRate = addresses;
  return settings;
}
GateSettings NoPace() {
  GateSettings settings;
  settings.paceBurst = 0;
  return settings;
}

// A column in its steady state: one early call that came back at once (a
// closed port), so the first-burst rule no longer holds, long ago.
const GateEvent kSettledA{Kind::Start, 0, 1};
const GateEvent kSettledB{Kind::Silent, 10, 1};

const GateCase kCases[] = {
    {"first_call_at_once", {}, 0, true, 0, 0},
    // Nothing has come back yet: a cold agent may answer late, so the
    // first burst of 64 counts for 250 ms.
    {"first_burst_counts_a_quarter_second", {{Kind::Start, 0, 64}}, 0, true, 0, 250},
    {"the_other_column_has_its_own_pace", {{Kind::Start, 0, 64}}, 1, false, 0, 0},
    {"calls_that_came_back_free_the_pace",
     {{Kind::Start, 0, 64}, {Kind::Silent, 1, 64}},
     0,
     true,
     1,
     1},
    // Still nothing back: each further burst counts half as long.
    {"further_silent_bursts_count_half_as_long",
     {{Kind::Start, 0, 64}, {Kind::Start, 250, 64}},
     0,
     true,
     250,
     375},
    {"a_silent_column_settles_at_15_ms",
     {{Kind::Start, 0, 1}, {Kind::Start, 2000, 64}},
     0,
     true,
     2000,
     2015},
    {"a_settled_silent_range_starts_64_per_15_ms",
     {kSettledA, kSettledB, {Kind::Start, 2000, 64}},
     0,
     true,
     2000,
     2015},
    // The mixed network: silent addresses and a /24 of agents whose answers
    // all come 50 ms late. Late by the same time each is a long path, not
    // a queue: the silent addresses after them start as fast as before.
    {"agents_answering_50_ms_late_keep_the_pace",
     {kSettledA,
      kSettledB,
      {Kind::Start, 2000, 64},
      {Kind::Answer, 2050, 64},
      {Kind::Start, 2050, 64}},
     0,
     true,
     2050,
     2065},
    {"agents_answering_50_ms_late_in_a_run_keep_the_pace",
     {kSettledA,
      kSettledB,
      {Kind::Start, 2000, 64},
      {Kind::Start, 2015, 64},
      {Kind::Answer, 2050, 64},
      {Kind::Start, 2050, 64},
      {Kind::Answer, 2065, 64},
      {Kind::Start, 2065, 64}},
     0,
     true,
     2065,
     2080},
    {"quick_answers_keep_the_pace",
     {kSettledA,
      kSettledB,
      {Kind::Start, 2000, 64},
      {Kind::Answer, 2001, 64},
      {Kind::Start, 2001, 64}},
     0,
     true,
     2001,
     2016},
    // Answers later and later: a queue at the agent. A start then counts
    // for four times the spread (here 4 x 55 ms), so the queue is not added to.
    {"answers_later_and_later_hold_the_pace",
     {kSettledA,
      kSettledB,
      {Kind::Start, 2000, 64},
      {Kind::Answer, 2005, 32},
      {Kind::Answer, 2060, 32},
      {Kind::Start, 2060, 64}},
     0,
     true,
     2060,
     2280},
    {"a_long_queue_holds_a_start_at_most_a_quarter_second",
     {kSettledA,
      kSettledB,
      {Kind::Start, 2000, 64},
      {Kind::Answer, 2001, 32},
      {Kind::Answer, 2400, 32},
      {Kind::Start, 2400, 64}},
     0,
     true,
     2400,
     2650},
    // Closed ports (quick, no answer) among late agents are no queue.
    {"closed_ports_among_late_agents_keep_the_pace",
     {kSettledA,
      kSettledB,
      {Kind::Start, 2000, 64},
      {Kind::Silent, 2001, 32},
      {Kind::Answer, 2050, 32},
      {Kind::Start, 2050, 64}},
     0,
     true,
     2050,
     2065},
    {"a_queue_is_forgotten_once_answers_stop",
     {kSettledA,
      kSettledB,
      {Kind::Start, 2000, 64},
      {Kind::Answer, 2005, 32},
      {Kind::Answer, 2060, 32},
      {Kind::Start, 5000, 64}},
     0,
     true,
     5000,
     5015},
    // A full wait is no answer and tells nothing of a queue.
    {"a_full_wait_is_no_answer",
     {kSettledA,
      kSettledB,
      {Kind::Start, 2000, 64},
      {Kind::Answer, 12000, 64},
      {Kind::Start, 12000, 64}},
     0,
     true,
     12000,
     12015},
    // The descriptor budget.
    {"budget_full_waits_for_a_return", {{Kind::Start, 0, 3}}, 0, true, 0, kAfterAReturn, Budget(3)},
    {"a_return_makes_room", {{Kind::Start, 0, 3}, {Kind::Silent, 5, 1}}, 0, true, 5, 5, Budget(3)},
    {"room_for_a_small_call_not_for_a_large_one",
     {{Kind::Start, 0, 3}, {Kind::Silent, 5, 1}},
     1,
     false,
     5,
     kAfterAReturn,
     Budget(3),
     {1, 2}},
    {"a_call_larger_than_the_budget_runs_alone", {}, 0, true, 0, 0, Budget(1), {4}},
    {"and_nothing_beside_it", {{Kind::Start, 0, 1}}, 0, true, 0, kAfterAReturn, Budget(1), {4}},
    // --rate counts addresses: the next address waits, the address's other
    // columns do not.
    {"rate_spaces_the_addresses", {{Kind::Start, 0, 1}}, 0, true, 0, 10, Rate(100)},
    {"rate_lets_the_addresss_columns_start_together",
     {{Kind::Start, 0, 1}},
     1,
     false,
     0,
     0,
     Rate(100)},
    {"rate_spaces_a_burst", {{Kind::Start, 0, 3}}, 0, true, 0, 30, Rate(100)},
    {"rate_saves_no_credit_while_idle", {{Kind::Start, 0, 1}}, 0, true, 1000, 1000, Rate(100)},
    {"the_rate_and_the_pace_together", {{Kind::Start, 0, 64}}, 0, true, 0, 640, Rate(100)},
    {"no_pace", {{Kind::Start, 0, 1000}}, 0, true, 0, 0, NoPace()},
};

GateTime At(double ms) {
  // Far from the clock's epoch, as a real steady clock is.
  return GateTime{} + std::chrono::hours(1000) +
         std::chrono::duration_cast<GateDuration>(std::chrono::duration<double, std::milli>(ms));
}

double Ms(GateTime time) { return std::chrono::duration<double, std::milli>(time - At(0)).count(); }

class GateTable : public ::testing::TestWithParam<GateCase> {};

TEST_P(GateTable, WhenTheNextCallMayStart) {
  const GateCase& row = GetParam();
  CallGate gate(row.settings, row.descriptors);
  std::vector<std::deque<GateTicket>> running(row.descriptors.size());
  for (const GateEvent& event : row.events) {
    for (int i = 0; i < event.count; ++i) {
      if (event.kind == Kind::Start) {
        running[event.column].push_back(gate.Start(event.column, event.newAddress, At(event.at)));
      } else {
        ASSERT_FALSE(running[event.column].empty());
        gate.Return(running[event.column].front(), event.kind == Kind::Answer, At(event.at));
        running[event.column].pop_front();
      }
    }
  }
  const GateTime start = gate.NextStart(row.column, row.newAddress, At(row.asked));
  if (row.start == kAfterAReturn) {
    EXPECT_EQ(start, CallGate::kAfterAReturn);
  } else {
    ASSERT_NE(start, CallGate::kAfterAReturn);
    // A start that may come at once may be answered with any earlier time.
    EXPECT_NEAR(std::max(Ms(start), row.asked), row.start, 0.01);
  }
}

INSTANTIATE_TEST_SUITE_P(Events, GateTable, ::testing::ValuesIn(kCases), CaseName());

TEST(GateFigures, TheWaitForDescriptorsIsMeasured) {
  CallGate gate(Budget(1), {1});
  const GateTicket first = gate.Start(0, true, At(0));
  EXPECT_EQ(gate.NextStart(0, true, At(0)), CallGate::kAfterAReturn);
  EXPECT_EQ(gate.NextStart(0, true, At(40)), CallGate::kAfterAReturn);
  gate.Return(first, false, At(100));
  EXPECT_LE(gate.NextStart(0, true, At(100)), At(100));
  gate.Start(0, true, At(100));
  EXPECT_EQ(gate.Figures().callsHeldForDescriptors, 1u);
  const double held =
      std::chrono::duration<double, std::milli>(gate.Figures().heldForDescriptors).count();
  EXPECT_NEAR(held, 100, 0.01);
  EXPECT_EQ(gate.Figures().mostCallsAtOnce, 1u);
}

}  // namespace
