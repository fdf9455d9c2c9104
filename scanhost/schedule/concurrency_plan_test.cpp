// The bound of the worker pool, from the work and the machine's limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanhost/schedule/concurrency_plan.h"
#include "tests/support/case_name.h"

namespace {

constexpr uint64_t kPlenty = uint64_t{1} << 40;

struct ConcurrencyCase {
  std::string name;
  uint64_t addresses;
  std::vector<uint32_t> descriptors;  // per module
  MachineLimits limits;
  size_t workers;
  std::string limitedBy;
  uint64_t descriptorsWanted;
};

const ConcurrencyCase kConcurrency[] = {
    // A silent /20, SysDescr only: every call at once.
    {"slash20_one_snmp_column", 4096, {1}, {kPlenty, kPlenty, kPlenty}, 4096, "", 4096},
    // A /20 with all four columns under a hard limit of 20000 descriptors:
    // 7 descriptors per address would need 28672; the gate holds them
    // exactly, so the pool may grow to every call.
    {"slash20_four_columns_20000_files",
     4096,
     {1, 1, 2, 3},
     {19984, kPlenty, kPlenty},
     16384,
     "",
     28672},
    // A /20 under a hard limit of 1024 files (1008 for calls), four columns
    // and Name: no more than 1008 one-descriptor calls can run at once, and
    // one more worker waits for the next descriptor.
    {"slash20_five_columns_1024_files",
     4096,
     {2, 1, 1, 2, 3},
     {1008, kPlenty, kPlenty},
     1009,
     "descriptors",
     36864},
    // 64 files: 48 for calls of two SNMP columns.
    {"sixty_four_files_two_snmp_columns",
     254,
     {1, 1},
     {48, kPlenty, kPlenty},
     49,
     "descriptors",
     508},
    // Calls of only large modules: the budget over the smallest call.
    {"large_calls_only", 1000, {3, 4}, {1000, kPlenty, kPlenty}, 334, "descriptors", 7000},
    {"small_scan_one_worker_per_call", 254, {1, 1}, {kPlenty, kPlenty, kPlenty}, 508, "", 508},
    {"thread_room", 4096, {1}, {kPlenty, 1000, kPlenty}, 1000, "threads", 4096},
    {"memory_budget", 65536, {1}, {kPlenty, kPlenty, 100 * kWorkerBytes}, 100, "memory", 65536},
    {"nothing_left_still_one_worker", 10, {1}, {0, kPlenty, kPlenty}, 1, "descriptors", 10},
    {"no_work", 0, {1}, {kPlenty, kPlenty, kPlenty}, 1, "", 0},
};

class ConcurrencyTable : public ::testing::TestWithParam<ConcurrencyCase> {};

TEST_P(ConcurrencyTable, WorkersAndDescriptors) {
  const ConcurrencyCase& row = GetParam();
  const ConcurrencyChoice choice = ChooseConcurrency(row.addresses, row.descriptors, row.limits);
  EXPECT_EQ(choice.workers, row.workers);
  EXPECT_EQ(choice.limitedBy, row.limitedBy);
  EXPECT_EQ(choice.descriptorsWanted, row.descriptorsWanted);
}

INSTANTIATE_TEST_SUITE_P(Work, ConcurrencyTable, ::testing::ValuesIn(kConcurrency), CaseName());

}  // namespace
