// The progress lines' texts and the terminal line that shows them.
#include "scanhost/output/progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>

namespace {

std::string Duration(double seconds) {
  const auto whole = static_cast<unsigned long>(std::round(seconds));
  char text[32];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%lu:%02lu:%02lu", whole / 3600, whole / 60 % 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%lu:%02lu", whole / 60, whole % 60);
  return text;
}

std::string Count(uint64_t count) { return std::to_string(count); }

// `numbers` after a bar of `done` of `total` that takes what they leave of
// `width`, between 10 and 40 columns; cut to `width`.
std::string WithBar(uint64_t done, uint64_t total, const std::string& numbers, size_t width) {
  std::string line = numbers;
  const size_t room = width > line.size() + 2 ? width - line.size() - 2 : 0;
  const size_t bar = room < 10 ? 0 : (room > 40 ? 40 : room);
  if (bar > 0) {
    const size_t filled = total == 0 ? bar : static_cast<size_t>(bar * done / total);
    line = "[" + std::string(filled, '#') + std::string(bar - filled, '.') + "]" + line;
  }
  return line.size() > width ? line.substr(0, width) : line;
}

}  // namespace

std::string FormatDiscoveryProgress(const SweepProgress& progress, size_t width) {
  std::string numbers = " discovery: " + Count(progress.asked) + "/" + Count(progress.total) +
                        " asked, " + Count(progress.up) + " up";
  // Once every address was asked: late answers, or the kernel's checks of
  // STALE neighbour entries, which take seconds.
  if (progress.waiting)
    numbers +=
        (progress.checks > 0 ? "; " + Count(progress.checks) +
                                   (progress.checks == 1 ? " neighbour check" : " neighbour checks")
                             : std::string("; late answers")) +
        ", left " + Duration(progress.waitLeft);
  return WithBar(progress.asked, progress.total, numbers, width);
}

std::string FormatProgress(uint64_t done, uint64_t total, double elapsedSeconds, size_t width,
                           double finishBy, const std::string& waitingOn) {
  const double rate = elapsedSeconds > 0 ? static_cast<double>(done) / elapsedSeconds : 0;
  std::string left = "?";
  if (done >= total)
    left = Duration(0);
  else if (finishBy > elapsedSeconds)
    left = Duration(finishBy - elapsedSeconds);
  else if (done > 0 && rate > 0)
    left = Duration(static_cast<double>(total - done) / rate);
  std::string numbers = " " + Count(done) + "/" + Count(total) + "  ";
  if (!waitingOn.empty() && done < total) {
    const uint64_t waiting = total - done;
    numbers += "waiting for " + Count(waiting) + (waiting == 1 ? " address: " : " addresses: ") +
               waitingOn + ", left " + left;
  } else {
    char rateText[32];
    std::snprintf(rateText, sizeof rateText, "%.0f/s", rate);
    numbers += std::string(rateText) + "  left " + left;
  }
  return WithBar(done, total, numbers, width);
}

ProgressBar::ProgressBar(std::FILE* terminal, bool enabled)
    : terminal_(terminal),
      enabled_(enabled && isatty(fileno(terminal))),
      start_(std::chrono::steady_clock::now()) {}

template <typename Line>
void ProgressBar::Draw(bool last, Line line) {
  if (!enabled_) return;
  // Ten redraws a second are enough for the eye, and cheap for the terminal.
  const auto now = std::chrono::steady_clock::now();
  if (drawn_ && !last && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
  lastDrawn_ = now;
  winsize size{};
  const size_t width =
      ioctl(fileno(terminal_), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col - 1 : 79;
  std::fprintf(terminal_, "\r%s\033[K", line(width, now).c_str());
  std::fflush(terminal_);
  drawn_ = true;
}

void ProgressBar::Discovery(const SweepProgress& progress) {
  Draw(progress.over, [&](size_t width, std::chrono::steady_clock::time_point) {
    return FormatDiscoveryProgress(progress, width);
  });
}

void ProgressBar::BeginScan(double finishBy) {
  finishBy_ = finishBy;
  start_ = std::chrono::steady_clock::now();
}

void ProgressBar::Update(uint64_t done, uint64_t total, const std::string& waitingOn) {
  Draw(done >= total, [&](size_t width, std::chrono::steady_clock::time_point now) {
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    return FormatProgress(done, total, elapsed, width, finishBy_, waitingOn);
  });
}

void ProgressBar::Clear() {
  if (!drawn_) return;
  std::fprintf(terminal_, "\r\033[K");
  std::fflush(terminal_);
  drawn_ = false;
}
