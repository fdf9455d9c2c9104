// The sweep's pace as a policy told the time: when the next batch of probes
// is due, how long to wait for answers, and when the sweep is over. Pure
// decisions over what happened so far and the time now; the sweep's loop
// keeps the clock.
#pragma once

#include <cstddef>
#include <cstdint>

// The pace of the sweep: every address is asked once in order, at most
// `addressesPerSecond`, then the ones still silent once more, each no
// sooner than `retryAfterMicros` after its first probe; the sweep ends
// `waitMicros` after the last probe, or once every address answered.
struct SweepPace {
  double addressesPerSecond;
  int64_t retryAfterMicros;
  int64_t waitMicros;
  int passes;
};

// fping waits 500 ms before it asks again and nmap's first timeout is 1 s.
constexpr SweepPace kDefaultSweepPace{50000, 500000, 1000000, 2};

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
  int pass = 0;             // passes over the targets finished
  uint64_t asked = 0;       // positions of this pass gone through
  int64_t passStart = 0;    // when this pass's first probe is due
  int64_t lastProbe = 0;    // when the last probe went out
  int64_t lastBatch = -1;   // when the last batch was tried: one per wake-up
  bool held = false;        // that batch stopped for want of room
  uint64_t up = 0;          // addresses found up
  int64_t slowestRoundTrip = 0;
  size_t connections = 0;          // connection attempts in flight
  bool connectionsFull = false;    // no room for one more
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
  // wait after the last probe, or the end of the neighbour checks still
  // silent, whichever is later. Connections in flight may outlast it.
  int64_t LastWaitEnd(const SweepEvents& events) const;

  // The batch tried at `now` went through the positions before `reached`;
  // `sent`: a probe went out; `held`: it stopped for want of room. A pass
  // ends once its last position was gone through, and the next begins no
  // sooner than the pace's retry time.
  void AfterBatch(SweepEvents* events, uint64_t reached, bool sent, bool held, int64_t now) const;

 private:
  SweepPace pace_;
  uint64_t total_;
  double timeBound_;  // microseconds after the start
};
