// The sweep's pacing as tables: probes due at the rate, the last wait, and
// the next action after what happened so far, at a given time.
#include "scanhost/discovery/discovery_pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// A pace with round figures: an address a millisecond, the second ask half
// a second after the first, a whole second's last wait.
constexpr SweepPace kRoundPace{1000, 500000, 1000000};

SweepEvents Sending(uint64_t asked, int64_t lastBatch) {
  SweepEvents events;
  events.asked = asked;
  events.lastProbe = lastBatch;
  events.lastBatch = lastBatch;
  return events;
}

// After a held batch of the first asks, which went through `asked`
// positions, at `now`.
SweepEvents HeldAt(uint64_t asked, int64_t now) {
  SweepEvents events = Sending(asked, now);
  events.held = true;
  return events;
}

// The second asks went through `retried` positions; the next was first
// asked at `firstAsked`; they began at `start` (kNotYet: not yet).
SweepEvents Retrying(SweepEvents events, uint64_t retried, int64_t firstAsked,
                     int64_t start = kNotYet) {
  events.retried = retried;
  events.nextRetryFirstAsked = firstAsked;
  events.retryStart = start;
  return events;
}

// Every address asked twice, the last probe at `lastProbe`.
SweepEvents Swept(int64_t lastProbe, uint64_t up = 0, int64_t slowest = 0) {
  SweepEvents events = Retrying(Sending(10, lastProbe), 10, kNotYet, 500000);
  events.up = up;
  events.slowestRoundTrip = slowest;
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

// Ten addresses at kRoundPace: the time bound is twice the plan (20 ms of
// sends, the retry time and the wait) and five seconds more, 8.04 s.
const ActionCase kActions[] = {
    {"first_batch_at_once", SweepEvents{}, 0, PacingStep::SendBatch, 1, 0},
    {"batch_of_all_that_came_due", Sending(1, 0), 3500, PacingStep::SendBatch, 4, 0},
    {"one_batch_per_wake_up", Sending(4, 3500), 3500, PacingStep::Wait, 0, 4000},
    {"woken_early_waits_for_the_next_due", Sending(4, 3500), 3700, PacingStep::Wait, 0, 4000},
    {"full_queue_tried_again_a_millisecond_later", HeldAt(2, 3500), 3500, PacingStep::Wait, 0,
     4500},
    {"held_batch_tried_again_on_the_next_wake_up", HeldAt(2, 3500), 4600, PacingStep::SendBatch, 5,
     0},
    {"a_late_batch_is_cut_short", Sending(100, 100000), 900000, PacingStep::SendBatch, 228, 0,
     1000},
    {"the_rest_follows_at_once", Sending(228, 900000), 900000, PacingStep::Wait, 0, 228000, 1000},
    {"every_connection_in_use_waits_for_one_to_end",
     WithConnections(HeldAt(2, 3500), 1024, 900000, true), 3500, PacingStep::Wait, 0, 900000},
    {"second_asks_wait_for_the_retry_time", Retrying(Sending(10, 9000), 0, 0), 10000,
     PacingStep::Wait, 0, 500000},
    // Answers show the round trips: the silent are asked again after eight
    // of the slowest, no sooner than 100 ms, no later than the retry time.
    {"quick_answers_bring_the_retry_forward", Answered(Retrying(Sending(10, 9000), 0, 0), 3, 2000),
     10000, PacingStep::Wait, 0, 100000},
    {"slower_answers_retry_later", Answered(Retrying(Sending(10, 9000), 0, 0), 3, 40000), 10000,
     PacingStep::Wait, 0, 320000},
    {"slow_answers_keep_the_retry_time", Answered(Retrying(Sending(10, 9000), 0, 0), 3, 90000),
     10000, PacingStep::Wait, 0, 500000},
    // Each second ask waits for its own first ask's retry time, and the
    // second asks keep their pace from their start.
    {"a_late_first_ask_is_asked_again_late",
     Answered(Retrying(Sending(10, 9000), 4, 300000, 100000), 3, 2000), 104000, PacingStep::Wait, 0,
     400000},
    {"second_asks_keep_their_pace", Answered(Retrying(Sending(10, 9000), 4, 1000, 100000), 3, 2000),
     102000, PacingStep::Wait, 0, 104000},
    {"a_slower_answer_holds_the_second_asks_back",
     Answered(Retrying(Sending(10, 9000), 4, 4000, 100000), 3, 90000), 104000, PacingStep::Wait, 0,
     504000},
    {"every_address_up_ends_at_once", Answered(Sending(3, 2000), 10, 100), 2500, PacingStep::Done,
     0, 0},
    {"empty_sweep_is_done", SweepEvents{}, 0, PacingStep::Done, 0, 0, 0},
    {"nothing_answered_waits_the_whole_wait", Swept(600000), 700000, PacingStep::LastWait, 0,
     1600000},
    {"last_wait_follows_the_slowest_answer", Swept(600000, 3, 90000), 700000, PacingStep::LastWait,
     0, 1320000},
    {"quick_answers_wait_half_a_second", Swept(110000, 3, 1000), 200000, PacingStep::LastWait, 0,
     610000},
    {"last_wait_over", Swept(600000, 3, 90000), 1320000, PacingStep::Done, 0, 0},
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

// Batches that ask again, a thousand addresses at kRoundPace.
struct RetryCase {
  std::string name;
  SweepEvents events;
  int64_t now;
  uint64_t due;
  uint64_t retryDue;
  int64_t retryBefore;
};

const RetryCase kRetries[] = {
    {"second_asks_begin_at_the_retry_time", Retrying(Sending(10, 9000), 0, 0), 500000, 138, 1, 0},
    // The second asks go out beside the first asks of later addresses.
    {"beside_the_first_asks", Answered(Retrying(Sending(150, 149000), 0, 0), 1, 2000), 150000, 151,
     51, 50000},
    {"paced_from_their_start", Answered(Retrying(Sending(150, 149000), 4, 4000, 100000), 1, 2000),
     150000, 151, 51, 50000},
    {"a_late_batch_of_second_asks_is_cut_short",
     Answered(Retrying(Sending(600, 599000), 4, 4000, 100000), 1, 2000), 600000, 601, 132, 500000},
    {"never_ahead_of_the_first_asks",
     Answered(Retrying(Sending(40, 39000), 0, 0, kNotYet), 1, 2000), 400000, 168, 40, 300000},
    // A target held in the middle of its second ask goes on, though its
    // ask was noted anew.
    {"held_second_ask_goes_on",
     [] {
       SweepEvents e = Retrying(Sending(150, 149000), 4, 149000, 100000);
       e.held = e.retryHeld = true;
       return Answered(e, 1, 2000);
     }(),
     149500, 150, 50, 49500},
};

class RetryTable : public ::testing::TestWithParam<RetryCase> {};

TEST_P(RetryTable, SecondAsksFollowTheFirst) {
  const RetryCase& row = GetParam();
  const PacingAction action = SweepPacing(kRoundPace, 1000, 0).Next(row.events, row.now);
  ASSERT_EQ(static_cast<int>(action.step), static_cast<int>(PacingStep::SendBatch));
  EXPECT_EQ(action.due, row.due);
  EXPECT_EQ(action.retryDue, row.retryDue);
  EXPECT_EQ(action.retryBefore, row.retryBefore);
}

INSTANTIATE_TEST_SUITE_P(Discovery, RetryTable, ::testing::ValuesIn(kRetries), CaseName());

struct BatchCase {
  std::string name;
  SweepEvents before;
  uint64_t asked;
  uint64_t retried;
  bool sent;
  bool held;
  bool retryHeld;
  int64_t now;
  SweepEvents after;
};

const BatchCase kBatches[] = {
    {"part_of_the_first_asks", Sending(1, 0), 4, 0, true, false, false, 3500, Sending(4, 3500)},
    {"held_before_any_send_keeps_the_last_probe", Sending(1, 0), 1, 0, false, true, false, 3500,
     [] {
       SweepEvents e = HeldAt(1, 3500);
       e.lastProbe = 0;
       return e;
     }()},
    {"first_second_ask_fixes_their_start", Retrying(Sending(10, 9000), 0, 0), 10, 1, true, false,
     false, 500000, Retrying(Sending(10, 500000), 1, 0, 500000)},
    {"first_second_ask_after_quick_answers", Answered(Retrying(Sending(10, 9000), 0, 0), 3, 2000),
     10, 2, true, false, false, 100500, Retrying(Sending(10, 100500), 2, 0, 100000)},
    {"a_held_second_ask_fixes_nothing", Retrying(Sending(10, 9000), 0, 0), 10, 0, false, true, true,
     500000,
     [] {
       SweepEvents e = Retrying(HeldAt(10, 500000), 0, 0);
       e.lastProbe = 9000;
       e.retryHeld = true;
       return e;
     }()},
};

class BatchTable : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchTable, EventsAfterABatch) {
  const BatchCase& row = GetParam();
  SweepEvents events = row.before;
  SweepPacing(kRoundPace, 10, 0)
      .AfterBatch(&events, row.asked, row.retried, row.sent, row.held, row.retryHeld, row.now);
  EXPECT_EQ(events.asked, row.after.asked);
  EXPECT_EQ(events.retried, row.after.retried);
  EXPECT_EQ(events.retryStart, row.after.retryStart);
  EXPECT_EQ(events.lastProbe, row.after.lastProbe);
  EXPECT_EQ(events.lastBatch, row.after.lastBatch);
  EXPECT_EQ(events.held, row.after.held);
  EXPECT_EQ(events.retryHeld, row.after.retryHeld);
}

INSTANTIATE_TEST_SUITE_P(Discovery, BatchTable, ::testing::ValuesIn(kBatches), CaseName());

// What a sweep of `total` addresses at kRoundPace did, the time jumping to
// each wake-up; `answering` answers its first ask `roundTrip` later.
struct Simulated {
  std::vector<int64_t> firstAsks;
  std::vector<int64_t> secondAsks;
  int64_t lastProbe = 0;
  int64_t end = 0;
};

Simulated Simulate(uint64_t total, uint64_t answering, int64_t roundTrip) {
  const SweepPacing pacing(kRoundPace, total, 0);
  Simulated sweep;
  sweep.firstAsks.assign(total, kNotYet);
  sweep.secondAsks.assign(total, kNotYet);
  SweepEvents events;
  int64_t now = 0;
  for (int wakes = 0; wakes < 100000; ++wakes) {
    if (answering < total && events.up == 0 && sweep.firstAsks[answering] != kNotYet &&
        sweep.firstAsks[answering] + roundTrip <= now) {
      events.up = 1;
      events.slowestRoundTrip = roundTrip;
    }
    events.nextRetryFirstAsked =
        events.retried < events.asked ? sweep.firstAsks[events.retried] : kNotYet;
    PacingAction action = pacing.Next(events, now);
    if (action.step == PacingStep::SendBatch) {
      uint64_t retried = events.retried;
      for (; retried < action.retryDue; ++retried) {
        if (retried == answering && events.up > 0) continue;
        if (sweep.firstAsks[retried] > action.retryBefore) break;
        sweep.secondAsks[retried] = now;
      }
      for (uint64_t at = events.asked; at < action.due; ++at) sweep.firstAsks[at] = now;
      pacing.AfterBatch(&events, action.due, retried, true, false, false, now);
      events.nextRetryFirstAsked =
          events.retried < events.asked ? sweep.firstAsks[events.retried] : kNotYet;
      action = pacing.Next(events, now);
    }
    EXPECT_NE(static_cast<int>(action.step), static_cast<int>(PacingStep::SendBatch));
    EXPECT_NE(static_cast<int>(action.step), static_cast<int>(PacingStep::OutOfTime));
    if (action.step == PacingStep::Done) break;
    EXPECT_GT(action.until, now);
    if (action.until <= now) break;
    now = action.until;
  }
  sweep.lastProbe = events.lastProbe;
  sweep.end = now;
  return sweep;
}

// A silent range: every address asked twice, the second time half a second
// after its first, and the sweep over a whole wait after the last probe.
TEST(SweepPacing, SilentRangeAskedTwiceThenWaitedFor) {
  const Simulated sweep = Simulate(10, 10, 0);
  for (uint64_t i = 0; i < 10; ++i) {
    EXPECT_EQ(sweep.firstAsks[i], static_cast<int64_t>(i) * 1000) << i;
    EXPECT_EQ(sweep.secondAsks[i], sweep.firstAsks[i] + 500000) << i;
  }
  EXPECT_EQ(sweep.lastProbe, 509000);
  EXPECT_EQ(sweep.end, 1509000);
}

// A range longer than the retry time, one early answer: the second asks go
// out among the later first asks, each eight round trips (at least 100 ms)
// after its own first, and the sweep ends half a second after the last.
TEST(SweepPacing, SecondAsksInterleavedWithTheFirst) {
  const Simulated sweep = Simulate(1000, 3, 2000);
  for (uint64_t i = 0; i < 1000; ++i) {
    EXPECT_EQ(sweep.firstAsks[i], static_cast<int64_t>(i) * 1000) << i;
    if (i == 3) {
      EXPECT_EQ(sweep.secondAsks[i], kNotYet);
      continue;
    }
    EXPECT_GE(sweep.secondAsks[i], sweep.firstAsks[i] + 100000) << i;
    // A retry that was due before the answer came is sent at once.
    EXPECT_LE(sweep.secondAsks[i], std::max<int64_t>(sweep.firstAsks[i] + 100000, 5000) + 1000)
        << i;
  }
  EXPECT_EQ(sweep.lastProbe, 1099000);
  EXPECT_EQ(sweep.end, 1599000);
}

}  // namespace
