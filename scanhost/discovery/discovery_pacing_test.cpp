// The sweep's pacing as tables: probes due at the rate, the last wait, and
// the next action after what happened so far, at a given time.
#include "scanhost/discovery/discovery_pacing.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"

namespace {

struct PaceCase {
  std::string name;
  double rate;
  int64_t elapsedMicros;
  uint64_t total;
  uint64_t due;
};

const PaceCase kPace[] = {
    {"first_at_once", 1000, 0, 10, 1},
    {"not_before_its_time", 1000, 999, 10, 1},
    {"second_after_a_millisecond", 1000, 1000, 10, 2},
    {"never_past_the_total", 1000, 60000000, 10, 10},
    {"empty_pass", 1000, 5000, 0, 0},
    {"slow_rate", 0.5, 1999999, 10, 1},
    {"slow_rate_second", 0.5, 2000000, 10, 2},
};

class PaceTable : public ::testing::TestWithParam<PaceCase> {};

TEST_P(PaceTable, ProbesDueAtTheRate) {
  const PaceCase& row = GetParam();
  SweepPace pace = kDefaultSweepPace;
  pace.addressesPerSecond = row.rate;
  EXPECT_EQ(ProbesDue(pace, row.elapsedMicros, row.total), row.due);
}

INSTANTIATE_TEST_SUITE_P(Discovery, PaceTable, ::testing::ValuesIn(kPace), CaseName());

struct LastWaitCase {
  std::string name;
  int64_t slowest;
  bool anyAnswer;
  int64_t wait;
};

const LastWaitCase kLastWaits[] = {
    {"nothing_answered", 0, false, 1000000},
    {"quick_answers_half_a_second", 300, true, 500000},
    {"eight_round_trips", 90000, true, 720000},
    {"never_beyond_the_wait", 400000, true, 1000000},
};

class LastWaitTable : public ::testing::TestWithParam<LastWaitCase> {};

TEST_P(LastWaitTable, FollowsTheSlowestAnswer) {
  const LastWaitCase& row = GetParam();
  EXPECT_EQ(LastWaitMicros(kDefaultSweepPace, row.slowest, row.anyAnswer), row.wait);
}

INSTANTIATE_TEST_SUITE_P(Discovery, LastWaitTable, ::testing::ValuesIn(kLastWaits), CaseName());

TEST(DiscoveryPace, RateOptionOnlyLowersTheDefault) {
  EXPECT_EQ(PaceFor(0).addressesPerSecond, kDefaultSweepPace.addressesPerSecond);
  EXPECT_EQ(PaceFor(100).addressesPerSecond, 100);
  EXPECT_EQ(PaceFor(1e6).addressesPerSecond, kDefaultSweepPace.addressesPerSecond);
}

// A pace with round figures: a probe a millisecond, the second pass no
// sooner than half a second, a whole second's last wait.
constexpr SweepPace kRoundPace{1000, 500000, 1000000, 2};

// After a held batch of a pass whose first `asked` positions were gone
// through, at `now`.
SweepEvents HeldAt(uint64_t asked, int64_t now) {
  SweepEvents events;
  events.asked = asked;
  events.lastProbe = now;
  events.lastBatch = now;
  events.held = true;
  return events;
}

// After both passes, the last probe at `lastProbe`.
SweepEvents Swept(int64_t lastProbe, uint64_t up = 0, int64_t slowest = 0) {
  SweepEvents events;
  events.pass = 2;
  events.passStart = 500000;
  events.lastProbe = lastProbe;
  events.lastBatch = lastProbe;
  events.up = up;
  events.slowestRoundTrip = slowest;
  return events;
}

// The first pass's last probe went out at `end`.
SweepEvents FirstAsksEnd(SweepEvents events, int64_t end) {
  events.firstAsksEnd = end;
  return events;
}

// Neighbour entries asked while STALE are still silent; their checks end at
// `end`.
SweepEvents WithChecks(SweepEvents events, int64_t end) {
  events.checksEnd = end;
  return events;
}

SweepEvents WithConnections(SweepEvents events, size_t count, int64_t firstEnd, bool full = false) {
  events.connections = count;
  events.firstConnectionEnd = firstEnd;
  events.connectionsFull = full;
  return events;
}

// `up` addresses answered, the slowest after `slowest`.
SweepEvents Answered(SweepEvents events, uint64_t up, int64_t slowest) {
  events.up = up;
  events.slowestRoundTrip = slowest;
  return events;
}

SweepEvents Sending(uint64_t asked, int64_t lastBatch, int pass = 0, int64_t passStart = 0) {
  SweepEvents events;
  events.pass = pass;
  events.asked = asked;
  events.passStart = passStart;
  events.lastProbe = lastBatch;
  events.lastBatch = lastBatch;
  return events;
}

struct ActionCase {
  std::string name;
  SweepEvents events;
  int64_t now;
  PacingStep step;
  uint64_t due;   // SendBatch
  int64_t until;  // Wait, LastWait
  uint64_t total = 10;
  double heldMicrosPerAddress = 0;
  int64_t checkMicros = 0;
};

// Ten addresses at kRoundPace: the time bound is twice the plan (20 ms of sends,
// the retry time and the wait) and five seconds more, 8.04 s.
const ActionCase kActions[] = {
    {"first_batch_at_once", SweepEvents{}, 0, PacingStep::SendBatch, 1, 0},
    {"batch_of_all_that_came_due", Sending(1, 0), 3500, PacingStep::SendBatch, 4, 0},
    {"one_batch_per_wake_up", Sending(4, 3500), 3500, PacingStep::Wait, 0, 4000},
    {"woken_early_waits_for_the_next_due", Sending(4, 3500), 3700, PacingStep::Wait, 0, 4000},
    {"full_queue_tried_again_a_millisecond_later", HeldAt(2, 3500), 3500, PacingStep::Wait, 0,
     4500},
    {"held_batch_tried_again_on_the_next_wake_up", HeldAt(2, 3500), 4600, PacingStep::SendBatch, 5,
     0},
    {"every_connection_in_use_waits_for_one_to_end",
     WithConnections(HeldAt(2, 3500), 1024, 900000, true), 3500, PacingStep::Wait, 0, 900000},
    {"second_pass_waits_for_the_retry_time", Sending(0, 9000, 1, 9000), 10000, PacingStep::Wait, 0,
     500000},
    {"second_pass_begins_at_the_retry_time", Sending(0, 9000, 1, 9000), 500000,
     PacingStep::SendBatch, 1, 0},
    // Answers show the round trips: the silent are asked again after eight
    // of the slowest, no sooner than 100 ms, no later than the retry time.
    {"quick_answers_bring_the_retry_forward", Answered(Sending(0, 9000, 1, 9000), 3, 2000), 10000,
     PacingStep::Wait, 0, 100000},
    {"slower_answers_retry_later", Answered(Sending(0, 9000, 1, 9000), 3, 40000), 10000,
     PacingStep::Wait, 0, 320000},
    {"slow_answers_keep_the_retry_time", Answered(Sending(0, 9000, 1, 9000), 3, 90000), 10000,
     PacingStep::Wait, 0, 500000},
    {"a_long_first_pass_is_followed_at_once", Answered(Sending(0, 600000, 1, 600000), 3, 2000),
     600001, PacingStep::SendBatch, 1, 0},
    // Once the second pass began, a slower answer does not move its start.
    {"a_begun_pass_keeps_its_start", Answered(Sending(4, 103000, 1, 100000), 3, 90000), 104000,
     PacingStep::SendBatch, 5, 0},
    {"every_address_up_ends_at_once",
     [] {
       SweepEvents e = Sending(3, 2000);
       e.up = 10;
       return e;
     }(),
     2500, PacingStep::Done, 0, 0},
    {"empty_sweep_is_done", SweepEvents{}, 0, PacingStep::Done, 0, 0, 0},
    {"nothing_answered_waits_the_whole_wait", Swept(600000), 700000, PacingStep::LastWait, 0,
     1600000},
    {"last_wait_follows_the_slowest_answer", Swept(600000, 3, 90000), 700000, PacingStep::LastWait,
     0, 1320000},
    {"last_wait_over", Swept(600000, 3, 90000), 1320000, PacingStep::Done, 0, 0},
    // After an early retry every address is still listened to for a whole
    // wait after its first probe; a slow answer stretches the wait from the
    // last probe.
    {"early_retry_listens_a_whole_wait_after_the_first_asks",
     FirstAsksEnd(Swept(110000, 3, 1000), 9000), 700000, PacingStep::LastWait, 0, 1009000},
    {"slow_answer_after_an_early_retry", FirstAsksEnd(Swept(110000, 3, 700000), 9000), 700000,
     PacingStep::LastWait, 0, 1110000},
    {"connection_ending_first_wakes_first", WithConnections(Swept(600000), 1, 800000), 700000,
     PacingStep::LastWait, 0, 800000},
    {"connections_outlast_the_last_wait", WithConnections(Swept(600000), 3, 2000000), 1600000,
     PacingStep::LastWait, 0, 2000000},
    {"time_bound_passed", WithConnections(Swept(600000), 3, 9000000), 8040001,
     PacingStep::OutOfTime, 0, 0},
    {"held_connections_stretch_the_time_bound", WithConnections(Swept(600000), 3, 9000000), 8100000,
     PacingStep::LastWait, 0, 9000000, 10, 5859.375},
    // The kernel checks a STALE entry only after its delay (5 s): the last
    // wait lasts until that check is answered, and only while one is due.
    {"stale_checks_outlast_the_last_wait", WithChecks(Swept(600000, 3, 90000), 6700000), 1320000,
     PacingStep::LastWait, 0, 6700000},
    {"stale_checks_over", WithChecks(Swept(600000, 3, 90000), 6700000), 6700000, PacingStep::Done,
     0, 0},
    {"checks_within_the_last_wait_change_nothing", WithChecks(Swept(600000), 900000), 700000,
     PacingStep::LastWait, 0, 1600000},
    {"connection_ending_before_the_checks_wakes_first",
     WithConnections(WithChecks(Swept(600000), 6700000), 1, 2000000), 1600000, PacingStep::LastWait,
     0, 2000000},
    {"checks_stretch_the_time_bound", WithChecks(Swept(600000), 9000000), 8100000,
     PacingStep::LastWait, 0, 9000000, 10, 0, 6000000},
};

class ActionTable : public ::testing::TestWithParam<ActionCase> {};

TEST_P(ActionTable, NextActionFromEventsAndTime) {
  const ActionCase& row = GetParam();
  const SweepPacing pacing(kRoundPace, row.total, row.heldMicrosPerAddress, row.checkMicros);
  const PacingAction action = pacing.Next(row.events, row.now);
  ASSERT_EQ(static_cast<int>(action.step), static_cast<int>(row.step));
  if (row.step == PacingStep::SendBatch) {
    EXPECT_EQ(action.due, row.due);
  }
  if (row.step == PacingStep::Wait || row.step == PacingStep::LastWait) {
    EXPECT_EQ(action.until, row.until);
  }
}

INSTANTIATE_TEST_SUITE_P(Discovery, ActionTable, ::testing::ValuesIn(kActions), CaseName());

struct BatchCase {
  std::string name;
  SweepEvents before;
  uint64_t reached;
  bool sent;
  bool held;
  int64_t now;
  SweepEvents after;
};

const BatchCase kBatches[] = {
    {"part_of_the_pass", Sending(1, 0), 4, true, false, 3500, Sending(4, 3500)},
    {"held_before_any_send_keeps_the_last_probe", Sending(1, 0), 1, false, true, 3500,
     [] {
       SweepEvents e = Sending(1, 3500);
       e.lastProbe = 0;
       e.held = true;
       return e;
     }()},
    {"pass_end_is_the_soonest_the_next_begins", Sending(8, 8000), 10, true, false, 9000,
     FirstAsksEnd(Sending(0, 9000, 1, 9000), 9000)},
    {"first_batch_fixes_the_retry_time_as_start", Sending(0, 9000, 1, 9000), 1, true, false, 500000,
     Sending(1, 500000, 1, 500000)},
    {"first_batch_after_quick_answers", Answered(Sending(0, 9000, 1, 9000), 3, 2000), 2, true,
     false, 100500, Answered(Sending(2, 100500, 1, 100000), 3, 2000)},
    {"a_held_first_batch_fixes_nothing", Sending(0, 9000, 1, 9000), 0, false, true, 500000,
     [] {
       SweepEvents e = Sending(0, 500000, 1, 9000);
       e.lastProbe = 9000;
       e.held = true;
       return e;
     }()},
};

class BatchTable : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchTable, EventsAfterABatch) {
  const BatchCase& row = GetParam();
  SweepEvents events = row.before;
  SweepPacing(kRoundPace, 10, 0).AfterBatch(&events, row.reached, row.sent, row.held, row.now);
  EXPECT_EQ(events.pass, row.after.pass);
  EXPECT_EQ(events.asked, row.after.asked);
  EXPECT_EQ(events.passStart, row.after.passStart);
  EXPECT_EQ(events.lastProbe, row.after.lastProbe);
  EXPECT_EQ(events.lastBatch, row.after.lastBatch);
  EXPECT_EQ(events.held, row.after.held);
  EXPECT_EQ(events.firstAsksEnd, row.after.firstAsksEnd);
}

INSTANTIATE_TEST_SUITE_P(Discovery, BatchTable, ::testing::ValuesIn(kBatches), CaseName());

// A silent range, the time jumping to each wake-up: every address asked
// once per pass at the rate, and the sweep over a whole wait after the
// last probe.
TEST(SweepPacing, SilentRangeAskedTwiceThenWaitedFor) {
  const SweepPacing pacing(kRoundPace, 10, 0);
  SweepEvents events;
  int64_t now = 0;
  int asked = 0;
  for (int wakes = 0; wakes < 1000; ++wakes) {
    PacingAction action = pacing.Next(events, now);
    if (action.step == PacingStep::SendBatch) {
      asked += static_cast<int>(action.due - events.asked);
      pacing.AfterBatch(&events, action.due, true, false, now);
      action = pacing.Next(events, now);
    }
    ASSERT_NE(static_cast<int>(action.step), static_cast<int>(PacingStep::SendBatch));
    ASSERT_NE(static_cast<int>(action.step), static_cast<int>(PacingStep::OutOfTime));
    if (action.step == PacingStep::Done) break;
    ASSERT_GT(action.until, now);
    now = action.until;
  }
  EXPECT_EQ(asked, 20);
  EXPECT_EQ(events.pass, 2);
  // The second pass began at the retry time and took 9 ms more.
  EXPECT_EQ(events.lastProbe, 509000);
  EXPECT_EQ(now, 1509000);
}

}  // namespace
