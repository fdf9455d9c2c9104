// The progress line on standard error: done/total, rate and time left.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

// One line of progress, at most `width` columns wide, for `done` of `total`
// tasks after `elapsedSeconds`. The time left comes from `finishBy`, the
// second by which every call will have ended its waits (0: unknown), while
// that is ahead: calls that wait for silent addresses finish in bursts, so
// the rate so far says little. Past it, or without it, from the rate.
std::string FormatProgress(uint64_t done, uint64_t total, double elapsedSeconds, size_t width,
                           double finishBy = 0);

// Redraws the line in place on a terminal; draws nothing when disabled.
class ProgressBar {
 public:
  // `finishBy`: as for FormatProgress, counted from the construction.
  ProgressBar(std::FILE* terminal, bool enabled, double finishBy = 0);
  void Update(uint64_t done, uint64_t total);
  void Clear();  // removes the line, before anything else is printed

 private:
  std::FILE* terminal_;
  bool enabled_;
  bool drawn_ = false;
  double finishBy_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_;
};
