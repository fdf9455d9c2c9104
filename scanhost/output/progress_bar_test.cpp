// The progress lines' texts: discovery's (asked, up, its last wait), the
// scan's (done/total, rate, time left, its tail), and their width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanhost/output/progress_bar.h"
#include "scanhost/schedule/scan_estimate.h"
#include "tests/support/case_name.h"

namespace {

struct ProgressCase {
  std::string name;
  uint64_t done;
  uint64_t total;
  double seconds;
  size_t width;
  std::string line;
  double finishBy = 0;         // when every wait is over; 0: unknown
  std::string waitingOn = "";  // the tail: what the calls left wait on
};

const ProgressCase kLines[] = {
    {"start", 0, 1024, 0.0, 79, "[........................................] 0/1024  0/s  left ?"},
    {"half", 512, 1024, 5.0, 79,
     "[####################....................] 512/1024  102/s  left 0:05"},
    {"done", 1024, 1024, 10.0, 79,
     "[########################################] 1024/1024  102/s  left 0:00"},
    {"hours_left", 1, 65536, 1.0, 79,
     "[........................................] 1/65536  1/s  left 18:12:15"},
    {"narrow_bar", 5, 10, 1.0, 40, "[########.........] 5/10  5/s  left 0:01"},
    {"no_room_for_a_bar", 5, 10, 1.0, 24, " 5/10  5/s  left 0:01"},
    {"cut_to_width", 5, 10, 1.0, 8, " 5/10  5"},
    // Silent addresses all wait their 10 s: 6 of 256 done at 9 s of a scan
    // bound to end by 10.5 s has 1.5 s left, not 6:22.
    {"waits_end_by_the_bound", 6, 256, 9.0, 79,
     "[........................................] 6/256  1/s  left 0:02", 10.5},
    {"bound_at_the_start", 0, 256, 0.0, 79,
     "[........................................] 0/256  0/s  left 0:11", 10.5},
    {"past_the_bound_the_rate", 128, 256, 12.0, 79,
     "[####################....................] 128/256  11/s  left 0:12", 10.5},
    // Every call started: the line says what the last address waits on.
    {"tail_of_one_address", 7, 8, 1.0, 79,
     "[####################...] 7/8  waiting for 1 address: SNMP wait 10 s, left 0:10", 11.0,
     "SNMP wait 10 s"},
    {"tail_of_several_leaves_no_room_for_a_bar", 250, 256, 9.0, 79,
     " 250/256  waiting for 6 addresses: SNMP wait 10 s, Name calls, left 0:02", 10.5,
     "SNMP wait 10 s, Name calls"},
    {"tail_over", 8, 8, 11.0, 79, "[########################################] 8/8  1/s  left 0:00",
     11.0, "SNMP wait 10 s"},
};

class ProgressTable : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressTable, Line) {
  const ProgressCase& row = GetParam();
  EXPECT_EQ(
      FormatProgress(row.done, row.total, row.seconds, row.width, row.finishBy, row.waitingOn),
      row.line);
  EXPECT_LE(row.line.size(), row.width);
}

INSTANTIATE_TEST_SUITE_P(Progress, ProgressTable, ::testing::ValuesIn(kLines), CaseName());

struct DiscoveryCase {
  std::string name;
  SweepProgress progress;
  size_t width;
  std::string line;
};

SweepProgress Sweep(uint64_t asked, uint64_t total, uint64_t up, bool waiting = false,
                    double waitLeft = 0, uint64_t checks = 0) {
  return {asked, total, up, waiting, waitLeft, checks};
}

const DiscoveryCase kDiscoveryLines[] = {
    {"start", Sweep(0, 512, 0), 79,
     "[........................................] discovery: 0/512 asked, 0 up"},
    {"asking", Sweep(128, 512, 3), 79,
     "[##########..............................] discovery: 128/512 asked, 3 up"},
    {"last_wait", Sweep(512, 512, 7, true, 0.6), 79,
     "[#####################] discovery: 512/512 asked, 7 up; late answers, left 0:01"},
    {"neighbour_checks", Sweep(256, 256, 7, true, 5.4, 3), 79,
     "[###############] discovery: 256/256 asked, 7 up; 3 neighbour checks, left 0:05"},
    {"one_check", Sweep(256, 256, 7, true, 5.4, 1), 79,
     "[################] discovery: 256/256 asked, 7 up; 1 neighbour check, left 0:05"},
    {"narrow", Sweep(128, 512, 3), 40, " discovery: 128/512 asked, 3 up"},
    {"cut_to_width", Sweep(128, 512, 3), 12, " discovery: "},
};

class DiscoveryTable : public ::testing::TestWithParam<DiscoveryCase> {};

TEST_P(DiscoveryTable, Line) {
  const DiscoveryCase& row = GetParam();
  EXPECT_EQ(FormatDiscoveryProgress(row.progress, row.width), row.line);
}

INSTANTIATE_TEST_SUITE_P(Progress, DiscoveryTable, ::testing::ValuesIn(kDiscoveryLines),
                         CaseName());

// The bound: the waves of waiting calls, or the start of the last address
// plus one wait, whichever ends later; nothing without a wait to go by.
struct BoundCase {
  std::string name;
  uint64_t addresses;
  uint64_t waves;
  double callBound;
  double startsPerSecond;
  double finishBy;
};

const BoundCase kBounds[] = {
    {"one_wave", 256, 1, 10.0, 4096.0, 10.0625}, {"three_waves", 4096, 3, 10.0, 4096.0, 30.0},
    {"slow_starts", 100, 1, 10.0, 10.0, 20.0},   {"with_retries", 16, 1, 20.0, 0, 20.0},
    {"no_wait_known", 256, 1, 0, 4096.0, 0},
};

class BoundTable : public ::testing::TestWithParam<BoundCase> {};

TEST_P(BoundTable, FinishBy) {
  const BoundCase& row = GetParam();
  EXPECT_DOUBLE_EQ(FinishBySeconds(row.addresses, row.waves, row.callBound, row.startsPerSecond),
                   row.finishBy);
}

INSTANTIATE_TEST_SUITE_P(Estimate, BoundTable, ::testing::ValuesIn(kBounds), CaseName());

// The tail's words: the SNMP columns' one wait, said once, and the other
// columns by name; only the columns with calls in flight.
struct WaitsCase {
  std::string name;
  std::vector<uint64_t> inFlight;  // SysName, Name, SysDescr, a module's own column
  std::string waits;
};

const WaitsCase kWaits[] = {
    {"one_snmp_column", {1, 0, 0, 0}, "SNMP wait 10 s"},
    {"snmp_said_once", {2, 0, 1, 0}, "SNMP wait 10 s"},
    {"snmp_and_names", {0, 1, 3, 0}, "Name calls, SNMP wait 10 s"},
    {"a_module_of_its_own", {0, 0, 0, 1}, "Hostile calls"},
    {"nothing_in_flight", {0, 0, 0, 0}, ""},
};

class WaitsTable : public ::testing::TestWithParam<WaitsCase> {};

TEST_P(WaitsTable, SaysWhatTheCallsWaitOn) {
  const std::vector<std::string> names{"SysName", "Name", "SysDescr", "Hostile"};
  EXPECT_EQ(CallWaits(names, GetParam().inFlight, 10.0), GetParam().waits);
}

INSTANTIATE_TEST_SUITE_P(Estimate, WaitsTable, ::testing::ValuesIn(kWaits), CaseName());

}  // namespace
