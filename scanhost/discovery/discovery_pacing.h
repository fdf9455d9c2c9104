// The sweep's pace as a policy told the time: when the next batch of probes
// is due, how long to wait for answers, and when the sweep is over. Pure
// decisions over what happened so far and the time now; the sweep's loop
// keeps the clock.
#pragma once

#include <cstddef>
#include <cstdint>

// The pace of the sweep: every address is asked once in order, at most
// `addressesPerSecond`, then the ones still silent once more, each no
// sooner than `retryAfterMicros` after its first probe (sooner once answers
// show the round trips: RetryAfterMicros); the sweep ends once every
// address answered, or after the last wait (LastWaitMicros) but never
// sooner than `waitMicros` after the first pass's last probe: an earlier
// retry asks again sooner, and listens no shorter.
struct SweepPace {
  double addressesPerSecond;
  int64_t retryAfterMicros;
  int64_t waitMicros;
  int passes;
};

// fping waits 500 ms before it asks again and nmap's first timeout is 1 s.
constexpr SweepPace kDefaultSweepPace{50000, 500000, 1000000, 2};

// The soonest a silent address is asked again, as nmap's timeouts shrink
// to the round trips seen but never below 100 ms.
constexpr int64_t kQuickestRetryMicros = 100000;

// When the silent addresses are asked again, after the first probe: eight
// times the slowest round trip seen, within kQuickestRetryMicros and the
// pace's retry time; the whole retry time while nothing has answered. An
// earlier retry sends no more than a later one, and an answer to either
// ask counts.
int64_t RetryAfterMicros(const SweepPace& pace, int64_t slowestRoundTripMicros, bool anyAnswer);

// The last wait, once some answers came: eight times the slowest round trip
// seen, within half a second (fping's timeout) and the pace's wait; the
// whole wait while nothing has answered.
int64_t LastWaitMicros(const SweepPace& pace, int64_t slowestRoundTripMicros, bool anyAnswer);

// How many addresses of a pass may have been asked `elapsedMicros` after
// the pass began (at most `total`): the first at once, then at the rate.
uint64_t ProbesDue(const SweepPace& pace, int64_t elapsedMicros, uint64_t total);

// The rate of the sweep: the default, or --rate (addresses per second)
// when that is lower.
SweepPace PaceFor(double rateOption);

// What the sweep did and saw so far, as the pacing reads it. Times are
// microseconds after the sweep's start.
struct SweepEvents {
  int pass = 0;        // passes over the targets finished
  uint64_t asked = 0;  // positions of this pass gone through
  // When this pass's first probe was due, once it began; before, the
  // soonest it may begin (the end of the pass before).
  int64_t passStart = 0;
  int64_t lastProbe = 0;     // when the last probe went out
  int64_t firstAsksEnd = 0;  // when the first pass's last probe went out
  int64_t lastBatch = -1;    // when the last batch was tried: one per wake-up
  bool held = false;         // that batch stopped for want of room
  uint64_t up = 0;           // addresses found up
  int64_t slowestRoundTrip = 0;
  size_t connections = 0;                  // connection attempts in flight
  bool connectionsFull = false;            // no room for one more
  int64_t firstConnectionEnd = INT64_MAX;  // the soonest one is given up
  // While a STALE neighbour entry asked is still silent: when the kernel's
  // check of it will have been answered (0: none).
  int64_t checksEnd = 0;
};

enum class PacingStep {
  SendBatch,  // ask the positions from `asked` up to `due` of this pass now
  Wait,       // still sending: read answers until `until`
  LastWait,   // every probe sent: read answers until `until`
  Done,       // every address answered, or the last wait ran out
  OutOfTime,  // the sweep's time bound passed: what is left counts as down
};

struct PacingAction {
  PacingStep step;
  uint64_t due = 0;   // SendBatch
  int64_t until = 0;  // Wait, LastWait
};

class SweepPacing {
 public:
  // A full queue is tried again this long after.
  static constexpr int64_t kRoomRetryMicros = 1000;

  // `heldMicrosPerAddress`: how long the sends of one address may be held
  // back beyond the pace (connections that wait for descriptors), and
  // `checkMicros`: the longest a neighbour entry's check may take, so that
  // the time bound allows for them.
  SweepPacing(const SweepPace& pace, uint64_t total, double heldMicrosPerAddress,
              int64_t checkMicros = 0);

  // The next action at `now`, after `events`.
  PacingAction Next(const SweepEvents& events, int64_t now) const;

  // When the last wait ends, once every probe went out: the late answers'
  // wait after the last probe, the pace's whole wait after the first pass's
  // last probe, or the end of the neighbour checks still silent, whichever
  // is latest. Connections in flight may outlast it.
  int64_t LastWaitEnd(const SweepEvents& events) const;

  // The batch tried at `now` went through the positions before `reached`;
  // `sent`: a probe went out; `held`: it stopped for want of room. A pass's
  // start is fixed by its first batch; it ends once its last position was
  // gone through, and the next begins no sooner than the retry time.
  void AfterBatch(SweepEvents* events, uint64_t reached, bool sent, bool held, int64_t now) const;

 private:
  // When the pass of `events` begins: as fixed once it began, else at the
  // retry time, not before the pass before it ended.
  int64_t PassStart(const SweepEvents& events) const;

  SweepPace pace_;
  uint64_t total_;
  double timeBound_;  // microseconds after the start
};
