// The progress line's text: done/total, rate, time left, and its width.
#include <gtest/gtest.h>

#include "scanhost/output/progress_bar.h"
#include "scanhost/columns/scan_estimate.h"
#include "tests/support/case_name.h"

namespace {

struct ProgressCase {
  std::string name;
  uint64_t done;
  uint64_t total;
  double seconds;
  size_t width;
  std::string line;
  double finishBy = 0;  // when every wait is over; 0: unknown
};

const ProgressCase kLines[] = {
    {"start", 0, 1024, 0.0, 79,
     "[........................................] 0/1024  0/s  left ?"},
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
};

class ProgressTable : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressTable, Line) {
  const ProgressCase& row = GetParam();
  EXPECT_EQ(FormatProgress(row.done, row.total, row.seconds, row.width, row.finishBy), row.line);
}

INSTANTIATE_TEST_SUITE_P(Progress, ProgressTable, ::testing::ValuesIn(kLines), CaseName());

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
    {"one_wave", 256, 1, 10.0, 4096.0, 10.0625},
    {"three_waves", 4096, 3, 10.0, 4096.0, 30.0},
    {"slow_starts", 100, 1, 10.0, 10.0, 20.0},
    {"with_retries", 16, 1, 20.0, 0, 20.0},
    {"no_wait_known", 256, 1, 0, 4096.0, 0},
};

class BoundTable : public ::testing::TestWithParam<BoundCase> {};

TEST_P(BoundTable, FinishBy) {
  const BoundCase& row = GetParam();
  EXPECT_DOUBLE_EQ(FinishBySeconds(row.addresses, row.waves, row.callBound, row.startsPerSecond),
                   row.finishBy);
}

INSTANTIATE_TEST_SUITE_P(Estimate, BoundTable, ::testing::ValuesIn(kBounds), CaseName());

}  // namespace
