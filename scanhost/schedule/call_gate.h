// When the next Scan call may start: the descriptor budget, --rate (new
// addresses per second) and each column's pace, as one policy that is told
// the time with every event and keeps no clock of its own.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

using GateClock = std::chrono::steady_clock;
using GateTime = GateClock::time_point;
using GateDuration = GateClock::duration;

// Pacing, per column: at most `paceBurst` calls started recently and still
// running. A call stops counting when it returns or grows older than the
// pace age: `paceAge` while the column's calls are silent or answer at a
// steady speed, so a silent range starts its calls at paceBurst per paceAge.
// Until the column's first return, the first burst counts for
// `paceFirstAge` and each further one half as long (a cold agent answers
// late). While answers come, four times their spread (slowest less fastest
// of the last second or two), within paceAge..paceMostAge: answers that
// come later and later mean a queue at the agent, which is then not added
// to; answers that are late by the same time each (a long path) are no
// queue and slow nothing.
struct GateSettings {
  uint64_t descriptors = 0;  // descriptors the running calls may hold; 0: no bound
  double addressRate = 0;    // addresses begun per second at most; 0: no bound
  size_t paceBurst = 64;     // per column; 0: no pacing
  std::chrono::milliseconds paceAge{15};
  std::chrono::milliseconds paceFirstAge{250};
  std::chrono::milliseconds paceMostAge{250};
};

// What the gate measured.
struct GateFigures {
  uint64_t callsHeldForDescriptors = 0;  // starts that came after a wait for a descriptor
  GateDuration heldForDescriptors{};     // time the next call waited for one, in all
  uint64_t mostDescriptorsHeld = 0;
  uint64_t mostCallsAtOnce = 0;
};

// One started call, as the gate needs it back on its return.
struct GateTicket {
  size_t column = 0;
  uint64_t serial = 0;
  GateTime started{};
  GateTime counted{};  // until when it holds its pace token
};

class CallGate {
 public:
  // The answer of NextStart when only a call's return can let the next one
  // start (the descriptor budget is full).
  static constexpr GateTime kAfterAReturn = GateTime::max();

  CallGate(const GateSettings& settings, std::vector<uint32_t> descriptorsPerColumn);

  // When a call of `column` may start, asked at `now`: `now` (or earlier)
  // when it may start at once, a later time when the pace or the rate holds
  // it back, kAfterAReturn when it waits for descriptors. `newAddress`: the
  // call is the first of its address (the rate counts those).
  GateTime NextStart(size_t column, bool newAddress, GateTime now);

  // A call of `column` starts at `now`.
  GateTicket Start(size_t column, bool newAddress, GateTime now);

  // The call of `ticket` returned at `now`; `answered`: its column shows an
  // answer (the agent's answer times tell of its queue).
  void Return(const GateTicket& ticket, bool answered, GateTime now);

  const GateFigures& Figures() const { return figures_; }

 private:
  struct Token {
    GateTime expires;
    uint64_t serial;
    bool returned;
  };
  struct ColumnPace {
    std::deque<Token> tokens;  // oldest first
    size_t held = 0;
    GateTime firstStart{};
    bool started = false;
    GateTime lastReturn{};
    bool returned = false;
    // The slowest and fastest answer of this second and of the one before.
    GateTime secondStart{};
    GateDuration slowest{}, fastest{}, slowestBefore{}, fastestBefore{};
    bool answeredThisSecond = false, answeredSecondBefore = false;
  };

  GateDuration PaceAge(const ColumnPace& pace, GateTime now) const;
  void NoteAnswer(ColumnPace& pace, GateDuration took, GateTime now);
  void DropOldTokens(ColumnPace& pace, GateTime now);

  const GateSettings settings_;
  const std::vector<uint32_t> descriptorsPerColumn_;
  std::vector<ColumnPace> pace_;
  uint64_t descriptorsHeld_ = 0;
  uint64_t callsRunning_ = 0;
  uint64_t nextSerial_ = 0;
  GateTime nextAddressAt_{};
  bool heldForDescriptors_ = false;  // the next call waits for a descriptor
  GateTime heldSince_{};
  GateFigures figures_;
};
