// The progress line on standard error: discovery's phase (addresses asked,
// found up so far), then the scan's (done/total, rate and time left), and
// in the scan's tail what the addresses left wait on.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "scanhost/discovery/host_discovery.h"

// Discovery's line, at most `width` columns wide: the addresses asked and
// found up so far; once every address was asked, what the last wait is for
// and its time left.
std::string FormatDiscoveryProgress(const SweepProgress& progress, size_t width);

// The scan's line, at most `width` columns wide, for `done` of `total`
// tasks after `elapsedSeconds`. The time left comes from `finishBy`, the
// second by which every call will have ended its waits (0: unknown), while
// that is ahead: calls that wait for silent addresses finish in bursts, so
// the rate so far says little. Past it, or without it, from the rate.
// `waitingOn` (not empty): every call has started, and the addresses left
// wait on that ("SNMP wait 10 s").
std::string FormatProgress(uint64_t done, uint64_t total, double elapsedSeconds, size_t width,
                           double finishBy = 0, const std::string& waitingOn = "");

// Redraws the line in place on a terminal; draws nothing when disabled.
class ProgressBar {
 public:
  ProgressBar(std::FILE* terminal, bool enabled);
  // Discovery's line; its last report is always drawn.
  void Discovery(const SweepProgress& progress);
  // The scan begins: its time counts from now; `finishBy` as for
  // FormatProgress.
  void BeginScan(double finishBy);
  void Update(uint64_t done, uint64_t total, const std::string& waitingOn = "");
  void Clear();  // removes the line, before anything else is printed

 private:
  // Draws `line` (made for the width it is given) unless one was drawn
  // within the last tenth of a second and `last` is false.
  template <typename Line>
  void Draw(bool last, Line line);

  std::FILE* terminal_;
  bool enabled_;
  bool drawn_ = false;
  double finishBy_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_;
};
