// The sweep's pace: probes due, the last wait and the next action.
#include "scanhost/discovery/discovery_pacing.h"

#include <algorithm>
#include <cmath>

uint64_t ProbesDue(const SweepPace& pace, int64_t elapsedMicros, uint64_t total) {
  if (total == 0) return 0;
  if (elapsedMicros < 0) return 0;
  const double due =
      std::floor(static_cast<double>(elapsedMicros) * pace.addressesPerSecond / 1e6) + 1;
  return due >= static_cast<double>(total) ? total : static_cast<uint64_t>(due);
}

namespace {

// Eight of the slowest round trips seen, within `floor` and `ceiling`.
int64_t EightRoundTrips(int64_t slowestRoundTripMicros, int64_t floor, int64_t ceiling) {
  return std::clamp<int64_t>(8 * slowestRoundTripMicros, std::min(floor, ceiling), ceiling);
}

}  // namespace

int64_t LastWaitMicros(const SweepPace& pace, int64_t slowestRoundTripMicros, bool anyAnswer) {
  if (!anyAnswer) return pace.waitMicros;
  return EightRoundTrips(slowestRoundTripMicros, 500000, pace.waitMicros);
}

int64_t RetryAfterMicros(const SweepPace& pace, int64_t slowestRoundTripMicros, bool anyAnswer) {
  if (!anyAnswer) return pace.retryAfterMicros;
  return EightRoundTrips(slowestRoundTripMicros, kQuickestRetryMicros, pace.retryAfterMicros);
}

SweepPace PaceFor(double rateOption) {
  SweepPace pace = kDefaultSweepPace;
  if (rateOption > 0 && rateOption < pace.addressesPerSecond) pace.addressesPerSecond = rateOption;
  return pace;
}

SweepPacing::SweepPacing(const SweepPace& pace, uint64_t total, double heldMicrosPerAddress,
                         int64_t checkMicros)
    : pace_(pace), total_(total) {
  // However the sends are held back (full queues, descriptors), the sweep
  // ends within twice the time its pace plans for two asks of every
  // address, and five seconds more.
  const double planned =
      2 * static_cast<double>(total) / pace.addressesPerSecond * 1e6 +
      static_cast<double>(pace.retryAfterMicros + pace.waitMicros + checkMicros) +
      static_cast<double>(total) * heldMicrosPerAddress;
  timeBound_ = 2 * planned + 5e6;
}

namespace {

// When the asks paced from `start` may have gone through `count` positions.
int64_t PacedTime(const SweepPace& pace, int64_t start, uint64_t count) {
  return start + static_cast<int64_t>(
                     std::ceil(static_cast<double>(count) * 1e6 / pace.addressesPerSecond));
}

}  // namespace

int64_t SweepPacing::RetryStart(const SweepEvents& events) const {
  if (events.retryStart != kNotYet) return events.retryStart;
  if (events.nextRetryFirstAsked == kNotYet) return kNotYet;
  return events.nextRetryFirstAsked +
         RetryAfterMicros(pace_, events.slowestRoundTrip, events.up > 0);
}

int64_t SweepPacing::NextRetryDue(const SweepEvents& events) const {
  if (events.retried >= events.asked || events.nextRetryFirstAsked == kNotYet) return kNotYet;
  const int64_t own =
      events.nextRetryFirstAsked + RetryAfterMicros(pace_, events.slowestRoundTrip, events.up > 0);
  return std::max(own, PacedTime(pace_, RetryStart(events), events.retried));
}

int64_t SweepPacing::LastWaitEnd(const SweepEvents& events) const {
  const int64_t lastWait = LastWaitMicros(pace_, events.slowestRoundTrip, events.up > 0);
  return std::max(events.lastProbe + lastWait, events.checksEnd);
}

PacingAction SweepPacing::Next(const SweepEvents& events, int64_t now) const {
  if (static_cast<double>(now) > timeBound_) return {PacingStep::OutOfTime};
  if (events.up == total_) return {PacingStep::Done};
  const bool sending = !Sent(events);
  // One batch per wake-up: the answers are read between batches.
  if (sending && events.lastBatch < now) {
    const uint64_t due = std::min(ProbesDue(pace_, now, total_), events.asked + kBatchPositions);
    // A held second ask goes on whatever its time says now.
    const bool retryReady = (events.held && events.retryHeld) || NextRetryDue(events) <= now;
    const uint64_t retryPaced =
        std::max(ProbesDue(pace_, now - RetryStart(events), total_), events.retried + 1);
    const uint64_t retryDue =
        retryReady ? std::min({retryPaced, events.asked, events.retried + kBatchPositions})
                   : events.retried;
    if (due > events.asked || retryDue > events.retried) {
      PacingAction action{PacingStep::SendBatch, std::max(due, events.asked), retryDue};
      action.retryBefore = now - RetryAfterMicros(pace_, events.slowestRoundTrip, events.up > 0);
      return action;
    }
  }
  const int64_t waitEnd = LastWaitEnd(events);
  if (!sending && events.connections == 0 && now >= waitEnd) return {PacingStep::Done};
  // Wait for answers until the next probe is due, a connection's time is up
  // or the last wait ends.
  if (sending) {
    int64_t until = std::min(events.asked < total_ ? PacedTime(pace_, 0, events.asked) : kNotYet,
                             NextRetryDue(events));
    // Held sends wait for room: a connection's end when they are all in use.
    if (events.held && events.lastBatch == now)
      until = events.connectionsFull ? events.firstConnectionEnd : now + kRoomRetryMicros;
    return {PacingStep::Wait, 0, 0, 0, until};
  }
  int64_t until = waitEnd;
  if (events.connections > 0 && (until <= now || events.firstConnectionEnd < until))
    until = events.firstConnectionEnd;
  return {PacingStep::LastWait, 0, 0, 0, until};
}

void SweepPacing::AfterBatch(SweepEvents* events, uint64_t asked, uint64_t retried, bool sent,
                             bool held, bool retryHeld, int64_t now) const {
  if (events->retryStart == kNotYet && retried > events->retried)
    events->retryStart = RetryStart(*events);
  events->lastBatch = now;
  events->held = held;
  events->retryHeld = held && retryHeld;
  events->asked = asked;
  events->retried = retried;
  if (sent) events->lastProbe = now;
}
