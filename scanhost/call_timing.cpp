// TimedScan: one fixed trampoline per column slot, since a Scan function is
// a plain function pointer that carries no state of its own.
#include "scanhost/call_timing.h"

#include <array>
#include <atomic>
#include <chrono>
#include <utility>

namespace {

struct Slot {
  std::atomic<ScanFunction> scan{nullptr};
  std::atomic<uint64_t> calls{0};
  std::atomic<uint64_t> nanoseconds{0};
  std::atomic<uint64_t> longest{0};
};

Slot slots[kTimedColumns];

template <size_t kColumn>
int32_t PLUGIN_CALL TimedCall(uint32_t address, char* text, int32_t textSize) {
  Slot& slot = slots[kColumn];
  const auto start = std::chrono::steady_clock::now();
  const int32_t result = slot.scan.load()(address, text, textSize);
  const auto took = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
          .count());
  slot.calls.fetch_add(1);
  slot.nanoseconds.fetch_add(took);
  uint64_t longest = slot.longest.load();
  while (took > longest && !slot.longest.compare_exchange_weak(longest, took)) {
  }
  return result;
}

template <size_t... kColumns>
constexpr std::array<ScanFunction, sizeof...(kColumns)> Trampolines(
    std::index_sequence<kColumns...>) {
  return {&TimedCall<kColumns>...};
}

constexpr auto kTrampolines = Trampolines(std::make_index_sequence<kTimedColumns>());

}  // namespace

ScanFunction TimedScan(size_t column, ScanFunction scan) {
  if (column >= kTimedColumns) return scan;
  slots[column].scan.store(scan);
  return kTrampolines[column];
}

CallTiming TimingOf(size_t column) {
  CallTiming timing;
  if (column >= kTimedColumns) return timing;
  timing.calls = slots[column].calls.load();
  timing.seconds = static_cast<double>(slots[column].nanoseconds.load()) / 1e9;
  timing.longest = static_cast<double>(slots[column].longest.load()) / 1e9;
  return timing;
}
