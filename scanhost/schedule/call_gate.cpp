// CallGate: the descriptor budget, the address rate and the per-column pace.
#include "scanhost/schedule/call_gate.h"

#include <algorithm>
#include <utility>

namespace {

// A call that took this long waited its full time: it is no answer, and it
// says nothing of the agent's queue.
constexpr std::chrono::seconds kAnswerBound{1};

}  // namespace

CallGate::CallGate(const GateSettings& settings, std::vector<uint32_t> descriptorsPerColumn)
    : settings_(settings),
      descriptorsPerColumn_(std::move(descriptorsPerColumn)),
      pace_(descriptorsPerColumn_.size()) {}

void CallGate::DropOldTokens(ColumnPace& pace, GateTime now) {
  while (!pace.tokens.empty() &&
         (pace.tokens.front().returned || pace.tokens.front().expires <= now)) {
    if (!pace.tokens.front().returned) --pace.held;
    pace.tokens.pop_front();
  }
}

GateTime CallGate::NextStart(size_t column, bool newAddress, GateTime now) {
  const uint64_t descriptors = descriptorsPerColumn_[column];
  // A call larger than the whole budget still runs, alone.
  if (settings_.descriptors != 0 && descriptorsHeld_ > 0 &&
      descriptorsHeld_ + descriptors > settings_.descriptors) {
    if (!heldForDescriptors_) {
      heldForDescriptors_ = true;
      heldSince_ = now;
    }
    return kAfterAReturn;
  }
  GateTime ready = now;
  if (settings_.paceBurst != 0) {
    ColumnPace& pace = pace_[column];
    DropOldTokens(pace, now);
    if (pace.held >= settings_.paceBurst) {
      // The oldest token still held is the first to expire.
      for (const Token& token : pace.tokens)
        if (!token.returned) {
          ready = std::max(ready, token.expires);
          break;
        }
    }
  }
  if (newAddress && settings_.addressRate > 0) ready = std::max(ready, nextAddressAt_);
  return ready;
}

GateDuration CallGate::PaceAge(const ColumnPace& pace, GateTime now) const {
  const GateDuration base = settings_.paceAge;
  const GateDuration most = std::max<GateDuration>(base, settings_.paceMostAge);
  if (!pace.returned) {
    // Nothing has come back yet: the first burst is held longer (a cold or
    // busy agent answers late), then each further one half as long, down to
    // the silent column's age.
    GateDuration age = std::max<GateDuration>(base, settings_.paceFirstAge);
    if (!pace.started) return age;
    for (GateTime end = pace.firstStart + age; now >= end && age > base; end += age)
      age = std::max<GateDuration>(base, age / 2);
    return age;
  }
  if (now - pace.lastReturn >= kAnswerBound) return base;
  // Only the answers of this second and the one before count.
  const GateDuration sinceSecond = now - pace.secondStart;
  const bool thisSecond = pace.answeredThisSecond && sinceSecond < std::chrono::seconds(2);
  const bool secondBefore = pace.answeredSecondBefore && sinceSecond < std::chrono::seconds(1);
  if (!thisSecond && !secondBefore) return base;
  // The spread of recent answer times is the agents' queueing: a start
  // stays counted for four times that, so that a queue being served is not
  // added to, while answers that all take the path's same long time (or are
  // all quick) keep the starts at full speed.
  GateDuration slowest = thisSecond ? pace.slowest : pace.slowestBefore;
  GateDuration fastest = thisSecond ? pace.fastest : pace.fastestBefore;
  if (thisSecond && secondBefore) {
    slowest = std::max(slowest, pace.slowestBefore);
    fastest = std::min(fastest, pace.fastestBefore);
  }
  return std::clamp<GateDuration>(4 * (slowest - fastest), base, most);
}

GateTicket CallGate::Start(size_t column, bool newAddress, GateTime now) {
  if (heldForDescriptors_) {
    heldForDescriptors_ = false;
    ++figures_.callsHeldForDescriptors;
    figures_.heldForDescriptors += now - heldSince_;
  }
  GateTicket ticket;
  ticket.column = column;
  ticket.serial = nextSerial_++;
  ticket.started = now;
  ticket.counted = now;
  descriptorsHeld_ += descriptorsPerColumn_[column];
  ++callsRunning_;
  figures_.mostDescriptorsHeld = std::max(figures_.mostDescriptorsHeld, descriptorsHeld_);
  figures_.mostCallsAtOnce = std::max(figures_.mostCallsAtOnce, callsRunning_);
  if (settings_.paceBurst != 0) {
    ColumnPace& pace = pace_[column];
    if (!pace.started) {
      pace.started = true;
      pace.firstStart = now;
    }
    ticket.counted = now + PaceAge(pace, now);
    pace.tokens.push_back({ticket.counted, ticket.serial, false});
    ++pace.held;
  }
  if (newAddress && settings_.addressRate > 0)
    nextAddressAt_ = std::max(nextAddressAt_, now) +
                     std::chrono::duration_cast<GateDuration>(
                         std::chrono::duration<double>(1.0 / settings_.addressRate));
  return ticket;
}

void CallGate::NoteAnswer(ColumnPace& pace, GateDuration took, GateTime now) {
  if (!pace.answeredThisSecond && !pace.answeredSecondBefore) pace.secondStart = now;
  if (now - pace.secondStart >= std::chrono::seconds(1)) {
    // A new second: this one becomes the one before, unless a whole second
    // without answers lies between them.
    pace.answeredSecondBefore =
        pace.answeredThisSecond && now - pace.secondStart < std::chrono::seconds(2);
    pace.slowestBefore = pace.slowest;
    pace.fastestBefore = pace.fastest;
    pace.answeredThisSecond = false;
    pace.secondStart = now;
  }
  if (!pace.answeredThisSecond) {
    pace.answeredThisSecond = true;
    pace.slowest = took;
    pace.fastest = took;
  }
  pace.slowest = std::max(pace.slowest, took);
  pace.fastest = std::min(pace.fastest, took);
}

void CallGate::Return(const GateTicket& ticket, bool answered, GateTime now) {
  descriptorsHeld_ -= descriptorsPerColumn_[ticket.column];
  --callsRunning_;
  if (settings_.paceBurst == 0) return;
  ColumnPace& pace = pace_[ticket.column];
  const GateDuration took = now - ticket.started;
  // A call that returned before its wait ran out came back with something
  // of the network (a reply, a closed port, a name server's no).
  if (took < kAnswerBound) {
    pace.returned = true;
    pace.lastReturn = now;
    if (answered) NoteAnswer(pace, took, now);
  }
  // Searched from the newest: a call that returns quickly is near the back.
  for (auto token = pace.tokens.rbegin(); token != pace.tokens.rend(); ++token)
    if (token->serial == ticket.serial) {
      if (!token->returned) {
        token->returned = true;
        --pace.held;
      }
      return;
    }
}
