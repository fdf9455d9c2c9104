// The worker pool: every address once, in order, each call with a fresh
// buffer, at most the asked-for threads, and a stop that holds back new calls.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <errno.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scanhost/schedule/scan_scheduler.h"
#include "scanhost/targets/target_set.h"

namespace {

std::atomic<int> running{0};
std::atomic<int> mostRunning{0};
std::atomic<int> calls{0};
std::atomic<int> dirtyBuffers{0};
std::atomic<int> stopAfter{-1};
std::atomic<bool> stopRequest{false};
constexpr int32_t kTextSize = 64;

// Scans that write the address and a column tag; uneven short sleeps make
// the calls finish out of order.
int32_t ScanCommon(uint32_t address, char* text, int32_t textSize, const char* tag) {
  const int now = ++running;
  for (int seen = mostRunning.load();
       now > seen && !mostRunning.compare_exchange_weak(seen, now);) {
  }
  const int call = ++calls;
  if (call == stopAfter.load()) stopRequest.store(true);
  for (int32_t i = 0; i < textSize; ++i)
    if (text[i] != '\0') {
      ++dirtyBuffers;
      break;
    }
  const uint32_t host = ntohl(address);
  std::this_thread::sleep_for(std::chrono::microseconds((host * 7919u) % 300u));
  std::snprintf(text, static_cast<size_t>(textSize), "%s%u", tag, host);
  --running;
  return 1;
}
int32_t ScanA(uint32_t address, char* text, int32_t textSize) {
  return ScanCommon(address, text, textSize, "a");
}
int32_t ScanB(uint32_t address, char* text, int32_t textSize) {
  return ScanCommon(address, text, textSize, "b");
}

struct Row {
  uint32_t address;
  std::vector<std::string> texts;
};

class ScanSchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    running = 0;
    mostRunning = 0;
    calls = 0;
    dirtyBuffers = 0;
    stopAfter = -1;
    stopRequest = false;
    std::string error;
    ASSERT_TRUE(BuildTargetSet({"198.18.0.0/23", "198.18.4.0-198.18.4.99"}, false, nullptr,
                               &addresses, &error));
  }
  ScanSummary Scan(size_t threads, size_t window, ScanSettings settings = {}) {
    settings.threads = threads;
    settings.window = window;
    settings.textSize = kTextSize;
    return RunScan(
        addresses, {{ScanA, "a.so", 1}, {ScanB, "b.so", 1}}, settings, stopRequest,
        [&](uint32_t address, const std::vector<std::string>& texts, const std::vector<bool>&) {
          rows.push_back({address, texts});
        },
        [&](const ScanProgress& progress) {
          lastDone = progress.done;
          lastTotal = progress.total;
        });
  }
  void ExpectRowsWhole() {
    for (size_t i = 0; i < rows.size(); ++i) {
      if (i > 0) {
        EXPECT_LT(rows[i - 1].address, rows[i].address);
      }
      ASSERT_EQ(rows[i].texts.size(), 2u);
      EXPECT_EQ(rows[i].texts[0], "a" + std::to_string(rows[i].address));
      EXPECT_EQ(rows[i].texts[1], "b" + std::to_string(rows[i].address));
    }
  }
  AddressSet addresses;
  std::vector<Row> rows;
  uint64_t lastDone = 0;
  uint64_t lastTotal = 0;
};

TEST_F(ScanSchedulerTest, EveryAddressOnceInOrderThroughASmallWindow) {
  const ScanSummary summary = Scan(16, 5);
  EXPECT_FALSE(summary.interrupted);
  EXPECT_EQ(summary.threadLimit, 16u);
  EXPECT_LE(summary.threads, 16u);
  ASSERT_EQ(rows.size(), addresses.Count());
  ExpectRowsWhole();
  EXPECT_EQ(rows.front().address, addresses.At(0));
  EXPECT_EQ(rows.back().address, addresses.At(addresses.Count() - 1));
  EXPECT_EQ(calls.load(), static_cast<int>(2 * addresses.Count()));
  EXPECT_EQ(dirtyBuffers.load(), 0) << "a call got a buffer that was not empty";
  EXPECT_LE(mostRunning.load(), 16);
  // Progress counts addresses, not calls.
  EXPECT_EQ(lastDone, addresses.Count());
  EXPECT_EQ(lastTotal, addresses.Count());
}

TEST_F(ScanSchedulerTest, DefaultSettingsRunEveryCall) {
  const ScanSummary summary = Scan(0, 0);
  // 612 addresses x 2 columns: more calls than the default bound of 1024.
  EXPECT_EQ(summary.threadLimit, 1024u);
  ASSERT_EQ(rows.size(), addresses.Count());
  ExpectRowsWhole();
}

TEST_F(ScanSchedulerTest, StopHoldsBackNewCallsAndKeepsWholeRows) {
  stopAfter = 101;
  const ScanSummary summary = Scan(8, 0);
  EXPECT_TRUE(summary.interrupted);
  // Calls already under way when the stop came may finish; no new one starts.
  EXPECT_LE(calls.load(), 101 + 8);
  EXPECT_GE(rows.size(), 40u);
  EXPECT_LT(rows.size(), addresses.Count());
  EXPECT_EQ(summary.rows, rows.size());
  ExpectRowsWhole();
}

TEST_F(ScanSchedulerTest, DescriptorBudgetBoundsTheCallsAtOnce) {
  ScanSettings settings;
  settings.gate.descriptors = 3;  // each call holds one
  const ScanSummary summary = Scan(16, 0, settings);
  EXPECT_EQ(summary.threadLimit, 16u);
  ASSERT_EQ(rows.size(), addresses.Count());
  ExpectRowsWhole();
  EXPECT_LE(mostRunning.load(), 3);
  EXPECT_EQ(summary.gate.mostCallsAtOnce, 3u);
}

TEST_F(ScanSchedulerTest, WorkersFollowTheCallsInFlightNotTheRange) {
  // One call at a time: one worker in the call and the two it started when
  // it found no other free suffice, however large the pool may grow. A busy
  // machine may let a few more start before the first finds the gate shut;
  // a pool that followed the range would start hundreds.
  ScanSettings settings;
  settings.gate.descriptors = 1;
  const ScanSummary summary = Scan(1024, 0, settings);
  ASSERT_EQ(rows.size(), addresses.Count());
  ExpectRowsWhole();
  EXPECT_LE(summary.threads, 16u);
  EXPECT_EQ(summary.columns[0].calls, addresses.Count());
  EXPECT_EQ(summary.columns[1].calls, addresses.Count());
}

TEST_F(ScanSchedulerTest, PaceBoundsTheYoungCallsAtOnce) {
  // Calls never grow old within this scan: at most the burst of each of the
  // two columns run at once.
  ScanSettings settings;
  settings.gate.paceBurst = 2;
  settings.gate.paceAge = std::chrono::hours(1);
  settings.gate.paceFirstAge = std::chrono::hours(1);
  settings.gate.paceMostAge = std::chrono::hours(1);
  const ScanSummary summary = Scan(16, 0, settings);
  ASSERT_EQ(rows.size(), addresses.Count());
  ExpectRowsWhole();
  EXPECT_LE(mostRunning.load(), 4);  // 2 per column
  EXPECT_FALSE(summary.interrupted);
}

// A call that holds its worker until the test lets it go.
std::atomic<bool> released{false};
std::atomic<int> held{0};
int32_t ScanHeld(uint32_t, char* text, int32_t textSize) {
  ++held;
  while (!released.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::snprintf(text, static_cast<size_t>(textSize), "late");
  --held;
  return 1;
}
int32_t ScanQuick(uint32_t, char* text, int32_t textSize) {
  std::snprintf(text, static_cast<size_t>(textSize), "quick");
  return 1;
}
int32_t ScanFirstQuick(uint32_t address, char* text, int32_t textSize) {
  return (ntohl(address) & 0xff) == 1 ? ScanQuick(address, text, textSize)
                                      : ScanHeld(address, text, textSize);
}
int32_t ScanLastHeld(uint32_t address, char* text, int32_t textSize) {
  return (ntohl(address) & 0xff) == 3 ? ScanHeld(address, text, textSize)
                                      : ScanQuick(address, text, textSize);
}
// A call that fails for want of a descriptor, as socket() does at the limit.
int32_t ScanShort(uint32_t, char*, int32_t) {
  errno = EMFILE;
  return 1;
}

TEST(ScanSchedulerStop, ReturnsWithoutWaitingForCallsInFlight) {
  AddressSet set;
  std::string error;
  ASSERT_TRUE(BuildTargetSet({"198.18.0.1-198.18.0.40"}, false, nullptr, &set, &error));
  // The first address is quick; the second one's call never returns until
  // after RunScan has.
  std::atomic<bool> stop{false};
  std::vector<uint32_t> handed;
  ScanSettings settings;
  settings.threads = 4;
  released = false;
  const ScanSummary summary = RunScan(
      set, {{ScanFirstQuick, "held.so", 1}}, settings, stop,
      [&](uint32_t address, const std::vector<std::string>&, const std::vector<bool>&) {
        handed.push_back(address);
      },
      [&](const ScanProgress& progress) {
        // Stop once every worker is inside a held call.
        if (progress.done >= 1 && held.load() == 4) stop = true;
      });
  EXPECT_TRUE(summary.interrupted);
  EXPECT_TRUE(summary.callsRunning);
  EXPECT_EQ(handed, std::vector<uint32_t>{set.At(0)});
  EXPECT_EQ(summary.rows, 1u);
  released = true;  // the abandoned calls end; their workers start nothing new
  for (int i = 0; i < 1000 && held.load() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The tail: once every call has started, the progress says which columns'
// calls the addresses left wait on.
TEST(ScanSchedulerProgress, TheTailNamesTheColumnsOfTheCallsInFlight) {
  AddressSet set;
  std::string error;
  ASSERT_TRUE(BuildTargetSet({"198.18.0.1-198.18.0.3"}, false, nullptr, &set, &error));
  std::atomic<bool> stop{false};
  ScanSettings settings;
  settings.threads = 4;
  released = false;
  std::vector<ScanProgress> seen;
  RunScan(
      set, {{ScanQuick, "quick.so", 1}, {ScanLastHeld, "held.so", 1}}, settings, stop,
      [](uint32_t, const std::vector<std::string>&, const std::vector<bool>&) {},
      [&](const ScanProgress& progress) {
        seen.push_back(progress);
        // Once only the held call is left, it may end.
        if (progress.allStarted && progress.done == 2 &&
            progress.inFlight == std::vector<uint64_t>{0, 1})
          released = true;
      });
  EXPECT_TRUE(released.load());
  for (const ScanProgress& each : seen) {
    if (!each.allStarted) {
      EXPECT_TRUE(each.inFlight.empty());
    } else if (each.done < 3) {
      EXPECT_GE(each.inFlight[1], 1u);  // the held call, until the tail was seen
    }
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().done, 3u);
  EXPECT_EQ(seen.back().inFlight, (std::vector<uint64_t>{0, 0}));
}

TEST(ScanSchedulerShortage, CallsLeftWithAShortageAreCountedPerColumn) {
  AddressSet set;
  std::string error;
  ASSERT_TRUE(BuildTargetSet({"198.18.0.1-198.18.0.10"}, false, nullptr, &set, &error));
  std::atomic<bool> stop{false};
  ScanSettings settings;
  settings.threads = 3;
  const ScanSummary summary = RunScan(
      set, {{ScanQuick, "quick.so", 1}, {ScanShort, "short.so", 1}}, settings, stop,
      [](uint32_t, const std::vector<std::string>&, const std::vector<bool>&) {}, nullptr);
  ASSERT_EQ(summary.columns.size(), 2u);
  EXPECT_EQ(summary.columns[0].localShortages, 0u);
  EXPECT_EQ(summary.columns[1].localShortages, 10u);
  EXPECT_EQ(summary.columns[1].firstShortage, EMFILE);
  EXPECT_EQ(summary.columns[1].calls, 10u);
  EXPECT_EQ(summary.rows, 10u);
}

// Start times of the calls, for the rate.
std::mutex startsMutex;
std::vector<std::chrono::steady_clock::time_point> starts;
int32_t ScanNotingStart(uint32_t, char*, int32_t) {
  std::lock_guard<std::mutex> lock(startsMutex);
  starts.push_back(std::chrono::steady_clock::now());
  return 1;
}

TEST(ScanSchedulerRate, CallsStartNoCloserThanTheRateAllows) {
  AddressSet set;
  std::string error;
  ASSERT_TRUE(BuildTargetSet({"198.18.0.1-198.18.0.12"}, false, nullptr, &set, &error));
  std::atomic<bool> stop{false};
  ScanSettings settings;
  settings.threads = 4;
  settings.gate.addressRate = 200;  // one address per 5 ms at most
  starts.clear();
  const auto before = std::chrono::steady_clock::now();
  RunScan(
      set, {{ScanNotingStart, "rate.so", 1}}, settings, stop,
      [](uint32_t, const std::vector<std::string>&, const std::vector<bool>&) {}, nullptr);
  ASSERT_EQ(starts.size(), 12u);
  // A lower bound only, and one that load cannot break: the twelfth start
  // is granted no sooner than eleven intervals after the scan began. (The
  // gap between two observed starts can shrink when a thread is late to
  // begin the call it was granted.)
  const auto last = *std::max_element(starts.begin(), starts.end());
  EXPECT_GE(last - before, std::chrono::microseconds(11 * 4900));
}

TEST(DefaultThreadCount, OnePerCallUpTo1024) {
  EXPECT_EQ(DefaultThreadCount(0), 1u);
  EXPECT_EQ(DefaultThreadCount(254), 254u);
  EXPECT_EQ(DefaultThreadCount(1024), 1024u);
  EXPECT_EQ(DefaultThreadCount(1u << 24), 1024u);
}

}  // namespace
