// The sweep's pace as a policy told the time: when the next batch of probes
// is due, how long to wait for answers, and when the sweep is over. Pure
// decisions over what happened so far and the time now; the sweep's loop
// keeps the clock.
#pragma once

#include <cstddef>
#include <cstdint>

// The pace of the sweep: every address is asked in order, at most
// `addressesPerSecond` addresses begun a second; each one still silent is
// asked once more `retryAfterMicros` after its own first probe (sooner once
// answers show the round trips: RetryAfterMicros), the second asks going
// out beside the later addresses' first ones, at the same pace. The sweep
// ends once every address answered, or after the last wait after the last
// probe (LastWaitMicros).
struct SweepPace {
  double addressesPerSecond;
  int64_t retryAfterMicros;
  int64_t waitMicros;
};

// fping waits 500 ms before it asks again and nmap's first timeout is 1 s.
constexpr SweepPace kDefaultSweepPace{50000, 500000, 1000000};

// The soonest a silent address is asked again, as nmap's timeouts shrink
// to the round trips seen but never below 100 ms.
constexpr int64_t kQuickestRetryMicros = 100000;

// When a silent address is asked again, after its first probe: eight times
// the slowest round trip seen, within kQuickestRetryMicros and the pace's
// retry time; the whole retry time while nothing has answered. An earlier
// retry sends no more than a later one, and an answer to either ask counts.
int64_t RetryAfterMicros(const SweepPace& pace, int64_t slowestRoundTripMicros, bool anyAnswer);

// The last wait, once some answers came: eight times the slowest round trip
// seen, within half a second (fping's timeout) and the pace's wait; the
// whole wait while nothing has answered.
int64_t LastWaitMicros(const SweepPace& pace, int64_t slowestRoundTripMicros, bool anyAnswer);

// How many addresses may have been asked `elapsedMicros` after the asks
// began (at most `total`): the first at once, then at the rate.
uint64_t ProbesDue(const SweepPace& pace, int64_t elapsedMicros, uint64_t total);

// The rate of the sweep: the default, or --rate (addresses per second)
// when that is lower.
SweepPace PaceFor(double rateOption);

// No time: an address not asked yet.
constexpr int64_t kNotYet = INT64_MAX;

// What the sweep did and saw so far, as the pacing reads it. Times are
// microseconds after the sweep's start. The first asks go through the
// positions in order from the start; the second asks follow them.
struct SweepEvents {
  uint64_t asked = 0;    // positions gone through by the first asks
  uint64_t retried = 0;  // positions gone through by the second asks
  // When the first position at `retried` was asked first; kNotYet while
  // the first asks have not reached it, 0 when it never needed asking.
  int64_t nextRetryFirstAsked = kNotYet;
  // When the second asks began, once they did (their pace counts from it).
  int64_t retryStart = kNotYet;
  int64_t lastProbe = 0;   // when the last probe went out
  int64_t lastBatch = -1;  // when the last batch was tried: one per wake-up
  bool held = false;       // that batch stopped for want of room
  bool retryHeld = false;  // in the second asks: their target at hand goes on
  uint64_t up = 0;         // addresses found up
  int64_t slowestRoundTrip = 0;
  size_t connections = 0;                  // connection attempts in flight
  bool connectionsFull = false;            // no room for one more
  int64_t firstConnectionEnd = INT64_MAX;  // the soonest one is given up
  // While a STALE neighbour entry asked is still silent: when the kernel's
  // check of it will have been answered (0: none).
  int64_t checksEnd = 0;
};

enum class PacingStep {
  SendBatch,  // ask again the positions from `retried` up to `retryDue`
              // whose first ask went out by `retryBefore`, then the
              // positions from `asked` up to `due` for the first time
  Wait,       // still sending: read answers until `until`
  LastWait,   // every probe sent: read answers until `until`
  Done,       // every address answered, or the last wait ran out
  OutOfTime,  // the sweep's time bound passed: what is left counts as down
};

struct PacingAction {
  PacingStep step;
  uint64_t due = 0;         // SendBatch: first asks
  uint64_t retryDue = 0;    // SendBatch: second asks
  int64_t retryBefore = 0;  // SendBatch: the latest first ask a second may follow now
  int64_t until = 0;        // Wait, LastWait
};

class SweepPacing {
 public:
  // A full queue is tried again this long after.
  static constexpr int64_t kRoomRetryMicros = 1000;
  // A batch goes through at most this many positions of each kind of ask:
  // when sending falls behind (a busy processor), the answers are still
  // read between short batches, and their round trips, which set the
  // retry time and the last wait, are not stretched by the batch's length.
  static constexpr uint64_t kBatchPositions = 128;

  // `heldMicrosPerAddress`: how long the sends of one address may be held
  // back beyond the pace (connections that wait for descriptors), and
  // `checkMicros`: the longest a neighbour entry's check may take, so that
  // the time bound allows for them.
  SweepPacing(const SweepPace& pace, uint64_t total, double heldMicrosPerAddress,
              int64_t checkMicros = 0);

  // The next action at `now`, after `events`.
  PacingAction Next(const SweepEvents& events, int64_t now) const;

  // Whether every probe went out.
  bool Sent(const SweepEvents& events) const {
    return events.asked == total_ && events.retried == total_;
  }

  // When the last wait ends, once every probe went out: the late answers'
  // wait after the last probe, or the end of the neighbour checks still
  // silent, whichever is later. Connections in flight may outlast it.
  int64_t LastWaitEnd(const SweepEvents& events) const;

  // The batch tried at `now` went through the positions before `asked`
  // and, asking again, before `retried`; `sent`: a probe went out; `held`:
  // it stopped for want of room, in the second asks when `retryHeld`. The
  // second asks' start is fixed by their first batch.
  void AfterBatch(SweepEvents* events, uint64_t asked, uint64_t retried, bool sent, bool held,
                  bool retryHeld, int64_t now) const;

 private:
  // When the second asks begin: as fixed once they began, else the retry
  // time after the first ask of the first position.
  int64_t RetryStart(const SweepEvents& events) const;
  // When the next second ask is due: its own first ask's retry time, and
  // not before the pace allows; kNotYet when none is waiting.
  int64_t NextRetryDue(const SweepEvents& events) const;

  SweepPace pace_;
  uint64_t total_;
  double timeBound_;  // microseconds after the start
};
