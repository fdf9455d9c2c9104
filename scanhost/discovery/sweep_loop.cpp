// RunSweep: the clock, the waits and the batches.
#include "scanhost/discovery/sweep_loop.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "scanhost/discovery/discovery_probes.h"
#include "scanhost/discovery/sweep_tally.h"

namespace {

// A wait is cut into slices of this at most, so that a stop is seen soon.
constexpr int64_t kLongestWaitMilliseconds = 100;

int32_t WaitMilliseconds(int64_t until, int64_t now) {
  return static_cast<int32_t>(
      std::clamp<int64_t>((until - now + 999) / 1000, 0, kLongestWaitMilliseconds));
}

// The events so far, with what the tally and the connections say now.
SweepEvents Seen(SweepEvents events, const SweepTally& tally, const DiscoveryProbes& probes) {
  events.up = tally.UpCount();
  events.slowestRoundTrip = tally.SlowestRoundTrip();
  events.connections = probes.Connections().InFlight();
  events.connectionsFull = probes.Connections().Full();
  events.firstConnectionEnd = probes.Connections().FirstDeadline();
  events.checksEnd = probes.Neighbours().ChecksEnd();
  events.nextRetryFirstAsked =
      events.retried < events.asked ? tally.AskedAt(events.retried) : kNotYet;
  return events;
}

// What the progress line shows of the sweep after `events`, at `now`.
SweepProgress Progress(const SweepEvents& events, const SweepPacing& pacing, uint64_t total,
                       const DiscoveryProbes& probes, int64_t now) {
  SweepProgress progress;
  progress.total = total;
  progress.asked = events.asked;
  progress.up = events.up;
  progress.waiting = pacing.Sent(events);
  if (progress.waiting)
    progress.waitLeft =
        static_cast<double>(std::max<int64_t>(pacing.LastWaitEnd(events) - now, 0)) / 1e6;
  progress.checks = probes.Neighbours().ChecksWaited();
  return progress;
}

// Asks again the positions from events->retried up to action.retryDue that
// are still silent and were first asked by action.retryBefore, then asks
// the positions from events->asked up to action.due that have not answered
// yet, until a send finds no room.
void SendBatch(const SweepPacing& pacing, const PacingAction& action, int64_t now,
               const SweepTally& tally, DiscoveryProbes* probes, SweepEvents* events) {
  bool sent = false;
  bool held = false;
  bool retryHeld = false;
  uint64_t retried = events->retried;
  // A target held in the middle of its second ask goes on at once.
  bool goingOn = events->held && events->retryHeld;
  for (; retried < action.retryDue; ++retried, goingOn = false) {
    if (tally.IsUp(retried)) continue;                                   // answered already
    if (!goingOn && tally.AskedAt(retried) > action.retryBefore) break;  // not yet
    if (!probes->Ask(retried, 1, now)) {
      held = retryHeld = true;
      break;
    }
    sent = true;
  }
  uint64_t next = events->asked;
  for (; !held && next < action.due; ++next) {
    if (tally.IsUp(next)) continue;  // answered already
    if (!probes->Ask(next, 0, now)) {
      held = true;
      break;
    }
    sent = true;
  }
  pacing.AfterBatch(events, next, retried, sent, held, retryHeld, now);
}

}  // namespace

void RunSweep(const AddressSet& targets, const DiscoveryPlan& plan, const SweepPace& pace,
              const std::atomic<bool>& stop, const SweepProgressHandler& onProgress,
              DiscoveryResult* result) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  // The loop's one reading of the clock: microseconds since the start.
  const auto elapsed = [start] {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
  };
  ProbeKeys keys{};
  std::string noKey;
  if (!DrawProbeKeys(&keys, &noKey)) {
    // Without a key no answer could be told from a forgery: nothing is sent.
    result->notes.push_back(noKey);
    return;
  }
  SweepTally tally(targets);
  DiscoveryProbes probes(plan, keys, &tally, result);
  probes.Open();
  const uint64_t total = tally.Count();
  const SweepPacing pacing(pace, total, probes.HeldMicrosPerAddress(),
                           probes.Neighbours().LongestCheckMicros());
  SweepEvents events;
  std::vector<SocketWatch> watches;  // of the last wait, with what was ready
  for (;;) {
    const int64_t now = elapsed();
    // What the last wait found is read at the time it woke.
    if (!watches.empty()) probes.TakeAnswers(watches, now);
    watches.clear();
    if (stop.load()) break;
    // The batch's pacing reads what the tally says now, as Next did.
    events = Seen(events, tally, probes);
    PacingAction action = pacing.Next(events, now);
    if (action.step == PacingStep::SendBatch) {
      SendBatch(pacing, action, now, tally, &probes, &events);
      events = Seen(events, tally, probes);
      action = pacing.Next(events, now);
    }
    if (onProgress) onProgress(Progress(events, pacing, total, probes, now));
    if (action.step == PacingStep::OutOfTime) {
      result->notes.push_back(
          "discovery stopped at its time bound; the addresses not yet "
          "asked count as down");
      break;
    }
    if (action.step == PacingStep::Done) break;
    probes.AddWatches(&watches);
    int error = 0;
    if (WaitForSockets(&watches, WaitMilliseconds(action.until, now), &error) < 0) {
      watches.clear();
      if (error == EINTR) continue;
      result->notes.push_back(std::string("discovery's wait failed: ") + std::strerror(error));
      break;
    }
  }
  if (onProgress) {
    SweepProgress last = Progress(Seen(events, tally, probes), pacing, total, probes, elapsed());
    last.over = true;
    onProgress(last);
  }
  result->interrupted = stop.load() && tally.UpCount() < total;
  if (probes.Neighbours().ChecksAsked() > 0)
    result->notes.push_back("discovery waited for the kernel to check " +
                            std::to_string(probes.Neighbours().ChecksAsked()) +
                            " neighbour entries not confirmed lately (STALE)");
  const SynProbe& syn = probes.Syn();
  if (syn.SourcesFound() > 0)
    result->notes.push_back(syn.SourceAsks() == syn.SourcesFound()
                                ? "discovery asked the kernel the source of each of " +
                                      std::to_string(syn.SourcesFound()) + " SYN targets"
                                : "discovery asked the kernel the source of " +
                                      std::to_string(syn.SourceAsks()) + " of " +
                                      std::to_string(syn.SourcesFound()) +
                                      " SYN targets; the others took that of their route");
  // The answers, in address order.
  for (uint64_t i = 0; i < total; ++i) {
    if (!tally.IsUp(i)) continue;
    const uint32_t address = tally.AddressAt(i);
    result->up.Add({address, address});
    result->roundTrips.emplace_back(address, tally.RoundTrip(i));
    std::array<uint8_t, 6> hardware;
    if (tally.HardwareAt(i, hardware.data())) result->hardware.emplace_back(address, hardware);
  }
}
