// Target parsing and the address set, as one table of targets.
#include <gtest/gtest.h>

#include "tests/support/case_name.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "scanhost/targets/address_set.h"
#include "scanhost/targets/target_file.h"
#include "scanhost/targets/target_grammar.h"
#include "scanhost/targets/target_set.h"
#include "tests/support/scratch_dir.h"

namespace {

// The test resolver knows one name; every other name fails, and nothing is
// ever sent to a real resolver.
bool FakeResolver(const std::string& name, uint32_t* address, std::string* error) {
  if (name == "lab-router.test") {
    *address = 0xC612000A;  // 198.18.0.10
    return true;
  }
  *error = "unknown host";
  return false;
}

struct TargetCase {
  std::string name;
  std::vector<std::string> targets;
  std::vector<std::string> excluded;
  bool allowLarge;
  bool valid;
  uint64_t count;     // addresses in the set
  uint32_t first;     // the lowest
  uint32_t last;      // the highest
  std::string error;  // a piece of the error message
};

const TargetCase kTargets[] = {
    {"address", {"198.18.0.1"}, {}, false, true, 1, 0xC6120001, 0xC6120001, ""},
    {"slash32", {"198.18.0.7/32"}, {}, false, true, 1, 0xC6120007, 0xC6120007, ""},
    {"slash28", {"198.18.0.0/28"}, {}, false, true, 16, 0xC6120000, 0xC612000F, ""},
    {"slash24_from_inner_address",
     {"198.18.0.77/24"},
     {},
     false,
     true,
     256,
     0xC6120000,
     0xC61200FF,
     ""},
    {"slash16_is_the_limit", {"127.1.0.0/16"}, {}, false, true, 65536, 0x7F010000, 0x7F01FFFF, ""},
    {"full_range", {"198.18.0.1-198.18.0.20"}, {}, false, true, 20, 0xC6120001, 0xC6120014, ""},
    {"last_octet_range", {"127.0.1.1-254"}, {}, false, true, 254, 0x7F000101, 0x7F0001FE, ""},
    {"range_across_octets",
     {"198.18.0.250-198.18.1.5"},
     {},
     false,
     true,
     12,
     0xC61200FA,
     0xC6120105,
     ""},
    {"one_address_range", {"198.18.0.9-9"}, {}, false, true, 1, 0xC6120009, 0xC6120009, ""},
    {"host_name", {"lab-router.test"}, {}, false, true, 1, 0xC612000A, 0xC612000A, ""},
    {"duplicates_once",
     {"198.18.0.5", "198.18.0.1-10", "198.18.0.5", "198.18.0.8/31"},
     {},
     false,
     true,
     10,
     0xC6120001,
     0xC612000A,
     ""},
    {"adjacent_and_apart",
     {"198.18.0.20", "198.18.0.1-2", "198.18.0.3"},
     {},
     false,
     true,
     4,
     0xC6120001,
     0xC6120014,
     ""},
    {"top_of_space",
     {"255.255.255.254-255.255.255.255"},
     {},
     false,
     true,
     2,
     0xFFFFFFFE,
     0xFFFFFFFF,
     ""},
    {"slash0_allowed", {"0.0.0.0/0"}, {}, true, true, 4294967296ull, 0, 0xFFFFFFFF, ""},
    {"slash0_refused", {"0.0.0.0/0"}, {}, false, false, 0, 0, 0, "--allow-large"},
    {"just_over_limit", {"127.1.0.0/16", "127.2.0.0"}, {}, false, false, 0, 0, 0, "--allow-large"},
    {"reversed_range", {"198.18.0.20-198.18.0.1"}, {}, false, false, 0, 0, 0, "ends before"},
    {"reversed_octet_range", {"198.18.0.20-3"}, {}, false, false, 0, 0, 0, "ends before"},
    {"octet_too_big", {"198.18.0.256"}, {}, false, false, 0, 0, 0, "not an IPv4 address"},
    {"three_octets", {"198.18.0"}, {}, false, false, 0, 0, 0, "not an IPv4 address"},
    {"five_octets", {"198.18.0.1.2"}, {}, false, false, 0, 0, 0, "not an IPv4 address"},
    {"empty_octet", {"198..0.1"}, {}, false, false, 0, 0, 0, "not an IPv4 address"},
    {"prefix_33", {"198.18.0.0/33"}, {}, false, false, 0, 0, 0, "prefix length"},
    {"prefix_missing", {"198.18.0.0/"}, {}, false, false, 0, 0, 0, "prefix length"},
    {"prefix_negative", {"198.18.0.0/-1"}, {}, false, false, 0, 0, 0, "prefix length"},
    {"cidr_of_name", {"router/24"}, {}, false, false, 0, 0, 0, "before '/'"},
    {"range_end_garbage", {"198.18.0.1-x"}, {}, false, false, 0, 0, 0, "range end"},
    {"range_end_octet_256", {"198.18.0.1-256"}, {}, false, false, 0, 0, 0, "last octet"},
    {"empty", {""}, {}, false, false, 0, 0, 0, "empty"},
    {"spaces", {" 198.18.0.1"}, {}, false, false, 0, 0, 0, "invalid target"},
    {"unknown_name", {"nowhere.test"}, {}, false, false, 0, 0, 0, "unknown host"},
    {"bad_name_characters", {"a;b"}, {}, false, false, 0, 0, 0, "not an address"},
    // Numbers in forms that the system's parser reads its own way are refused
    // here, never handed to the resolver (which would scan 127.0.0.1).
    {"hex_two_parts", {"0x7f.1"}, {}, false, false, 0, 0, 0, "four decimal numbers"},
    {"hex_whole", {"0x7f000001"}, {}, false, false, 0, 0, 0, "four decimal numbers"},
    {"hex_first_part", {"0x7f.0.0.1"}, {}, false, false, 0, 0, 0, "four decimal numbers"},
    {"decimal_whole", {"2130706433"}, {}, false, false, 0, 0, 0, "four decimal numbers"},
    {"octal_leading_zero", {"010.0.0.1"}, {}, false, false, 0, 0, 0, "no leading zeros"},
    {"leading_zero_last_octet", {"198.18.0.01"}, {}, false, false, 0, 0, 0, "no leading zeros"},
    {"two_parts", {"127.1"}, {}, false, false, 0, 0, 0, "four decimal numbers"},
    {"trailing_dot", {"127.0.0.1."}, {}, false, false, 0, 0, 0, "four decimal numbers"},
    {"name_ending_in_number", {"router.5"}, {}, false, false, 0, 0, 0, "four decimal numbers"},
    {"hex_range_start", {"0x7f.0.0.1-5"}, {}, false, false, 0, 0, 0, "dotted-decimal"},
    {"hex_cidr", {"0x7f.0.0.1/8"}, {}, false, false, 0, 0, 0, "before '/'"},
    {"zero_octets", {"0.0.0.0"}, {}, false, true, 1, 0, 0, ""},
    {"name_starting_with_digits", {"3com.test"}, {}, false, false, 0, 0, 0, "unknown host"},
    // Exclusions take addresses out, also across intervals and by name.
    {"exclude_middle",
     {"198.18.0.1-10"},
     {"198.18.0.5"},
     false,
     true,
     9,
     0xC6120001,
     0xC612000A,
     ""},
    {"exclude_ends",
     {"198.18.0.0/24"},
     {"198.18.0.0", "198.18.0.255"},
     false,
     true,
     254,
     0xC6120001,
     0xC61200FE,
     ""},
    {"exclude_block",
     {"198.18.0.0/24", "198.18.2.1"},
     {"198.18.0.0/23"},
     false,
     true,
     1,
     0xC6120201,
     0xC6120201,
     ""},
    {"exclude_by_name",
     {"198.18.0.9-11"},
     {"lab-router.test"},
     false,
     true,
     2,
     0xC6120009,
     0xC612000B,
     ""},
    {"exclude_everything", {"198.18.0.1"}, {"198.18.0.0/24"}, false, true, 0, 0, 0, ""},
    {"exclude_brings_under_limit",
     {"127.1.0.0/16", "127.2.0.0"},
     {"127.2.0.0"},
     false,
     true,
     65536,
     0x7F010000,
     0x7F01FFFF,
     ""},
    {"exclude_bad_target",
     {"198.18.0.1"},
     {"198.18.0.300"},
     false,
     false,
     0,
     0,
     0,
     "--exclude: invalid target"},
};

class TargetTable : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetTable, ParsesIntoTheAddressSet) {
  const TargetCase& row = GetParam();
  AddressSet set;
  std::string error;
  const bool valid =
      BuildTargetSet(row.targets, row.excluded, row.allowLarge, FakeResolver, &set, &error);
  ASSERT_EQ(valid, row.valid) << error;
  if (!valid) {
    EXPECT_NE(error.find(row.error), std::string::npos) << error;
    return;
  }
  EXPECT_EQ(set.Count(), row.count);
  if (row.count == 0) return;
  EXPECT_EQ(set.At(0), row.first);
  EXPECT_EQ(set.At(set.Count() - 1), row.last);
}

INSTANTIATE_TEST_SUITE_P(Targets, TargetTable, ::testing::ValuesIn(kTargets), CaseName());

TEST(AddressSet, WalksEveryAddressOnceInAscendingOrder) {
  AddressSet set;
  std::string error;
  ASSERT_TRUE(BuildTargetSet({"198.18.0.30-40", "198.18.0.1-5", "198.18.0.4-8", "198.18.0.35"},
                             false, FakeResolver, &set, &error));
  std::vector<uint32_t> walked;
  for (uint64_t i = 0; i < set.Count(); ++i) walked.push_back(set.At(i));
  std::vector<uint32_t> expected;
  for (uint32_t a = 1; a <= 8; ++a) expected.push_back(0xC6120000 + a);
  for (uint32_t a = 30; a <= 40; ++a) expected.push_back(0xC6120000 + a);
  EXPECT_EQ(walked, expected);
}

// The intervals of a set as "first-last" texts, in their order.
std::vector<std::string> Shown(const std::vector<AddressInterval>& intervals) {
  std::vector<std::string> shown;
  for (const AddressInterval& each : intervals)
    shown.push_back(FormatAddress(each.first) + "-" + FormatAddress(each.last));
  return shown;
}

// The whole merge: targets and exclusions in any order, and the intervals
// that are left, exactly.
struct MergeCase {
  std::string name;
  std::vector<std::string> targets;
  std::vector<std::string> excluded;
  std::vector<std::string> intervals;
};

const MergeCase kMerges[] = {
    {"overlap", {"198.18.0.10-30", "198.18.0.20-40"}, {}, {"198.18.0.10-198.18.0.40"}},
    {"inside", {"198.18.0.0/24", "198.18.0.7-9"}, {}, {"198.18.0.0-198.18.0.255"}},
    {"adjacent_join", {"198.18.0.11-20", "198.18.0.1-10"}, {}, {"198.18.0.1-198.18.0.20"}},
    {"gap_of_one_stays",
     {"198.18.0.1-10", "198.18.0.12-20"},
     {},
     {"198.18.0.1-198.18.0.10", "198.18.0.12-198.18.0.20"}},
    {"adjacent_across_octets", {"198.18.1.0", "198.18.0.255"}, {}, {"198.18.0.255-198.18.1.0"}},
    {"duplicates",
     {"198.18.0.5", "198.18.0.5", "198.18.0.5/32", "198.18.0.5-5"},
     {},
     {"198.18.0.5-198.18.0.5"}},
    {"singles_fill_a_range",
     {"198.18.0.3", "198.18.0.1", "198.18.0.2", "198.18.0.4"},
     {},
     {"198.18.0.1-198.18.0.4"}},
    {"bridge_joins_two",
     {"198.18.0.1-5", "198.18.0.20-25", "198.18.0.6-19"},
     {},
     {"198.18.0.1-198.18.0.25"}},
    {"lowest_address", {"0.0.0.0", "0.0.0.1-3"}, {}, {"0.0.0.0-0.0.0.3"}},
    {"highest_address",
     {"255.255.255.255", "255.255.255.250-254"},
     {},
     {"255.255.255.250-255.255.255.255"}},
    {"both_ends_apart",
     {"255.255.255.255", "0.0.0.0"},
     {},
     {"0.0.0.0-0.0.0.0", "255.255.255.255-255.255.255.255"}},
    {"whole_space", {"128.0.0.0/1", "0.0.0.0/1"}, {}, {"0.0.0.0-255.255.255.255"}},
    {"exclusion_splits",
     {"198.18.0.1-20"},
     {"198.18.0.10"},
     {"198.18.0.1-198.18.0.9", "198.18.0.11-198.18.0.20"}},
    {"exclusion_cuts_both_ends",
     {"198.18.0.10-20"},
     {"198.18.0.5-12", "198.18.0.18-30"},
     {"198.18.0.13-198.18.0.17"}},
    {"exclusion_spans_intervals",
     {"198.18.0.1-5", "198.18.0.10-15", "198.18.0.20-25"},
     {"198.18.0.3-198.18.0.22"},
     {"198.18.0.1-198.18.0.2", "198.18.0.23-198.18.0.25"}},
    {"exclusions_overlap",
     {"198.18.0.0/24"},
     {"198.18.0.10-20", "198.18.0.15-30", "198.18.0.31"},
     {"198.18.0.0-198.18.0.9", "198.18.0.32-198.18.0.255"}},
    {"exclusion_between",
     {"198.18.0.1-5", "198.18.0.10-15"},
     {"198.18.0.6-9"},
     {"198.18.0.1-198.18.0.5", "198.18.0.10-198.18.0.15"}},
    {"exclusion_elsewhere",
     {"198.18.0.1-5"},
     {"10.0.0.0/8", "203.0.113.7"},
     {"198.18.0.1-198.18.0.5"}},
    {"exclusion_exact",
     {"198.18.0.1-5", "198.18.0.7"},
     {"198.18.0.1-5"},
     {"198.18.0.7-198.18.0.7"}},
    {"exclusion_at_the_edges",
     {"0.0.0.0/0"},
     {"0.0.0.0", "255.255.255.255"},
     {"0.0.0.1-255.255.255.254"}},
    {"exclusion_of_everything", {"0.0.0.0", "255.255.255.255", "198.18.0.0/15"}, {"0.0.0.0/0"}, {}},
    {"exclusion_repeated",
     {"198.18.0.1-9"},
     {"198.18.0.5", "198.18.0.5", "198.18.0.4-6"},
     {"198.18.0.1-198.18.0.3", "198.18.0.7-198.18.0.9"}},
};

class MergeTable : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeTable, LeavesTheseIntervals) {
  const MergeCase& row = GetParam();
  AddressSet set;
  std::string error;
  ASSERT_TRUE(BuildTargetSet(row.targets, row.excluded, true, FakeResolver, &set, &error)) << error;
  EXPECT_EQ(Shown(set.Intervals()), row.intervals);
  uint64_t count = 0;
  for (const AddressInterval& each : set.Intervals()) count += uint64_t{each.last} - each.first + 1;
  EXPECT_EQ(set.Count(), count);
  // The same set, whatever the order in which the targets came.
  std::vector<std::string> reversed(row.targets.rbegin(), row.targets.rend());
  AddressSet again;
  ASSERT_TRUE(BuildTargetSet(reversed, row.excluded, true, FakeResolver, &again, &error)) << error;
  EXPECT_EQ(Shown(again.Intervals()), row.intervals);
}

INSTANTIATE_TEST_SUITE_P(Targets, MergeTable, ::testing::ValuesIn(kMerges), CaseName());

// Enough scattered addresses to merge many times while they come, in an
// order far from sorted: every other address of 127.0.0.0/16 from the top
// down, each followed by three it repeats.
TEST(IntervalCollector, MergesWhileCollectingAndKeepsEveryAddress) {
  IntervalCollector collector;
  size_t mostHeld = 0;
  for (uint32_t i = 16384; i-- > 0;) {
    collector.Add({0x7F000000u + 2 * i, 0x7F000000u + 2 * i});
    for (uint32_t again = 0; again < 3; ++again) {  // duplicates of addresses already seen
      const uint32_t seen = 0x7F000000u + 2 * (16383 - (i + again) % 100);
      collector.Add({seen, seen});
    }
    mostHeld = std::max(mostHeld, collector.Held());
  }
  const std::vector<AddressInterval> merged = collector.Take();
  ASSERT_EQ(merged.size(), 16384u);
  for (uint32_t i = 0; i < 16384; ++i)
    ASSERT_EQ(merged[i], (AddressInterval{0x7F000000u + 2 * i, 0x7F000000u + 2 * i})) << i;
  // Four times as many entries came as there are ranges: the duplicates
  // never piled up.
  EXPECT_LE(mostHeld, 2 * 16384u + 1);
  EXPECT_EQ(collector.Held(), 0u);
}

TEST(AddressSet, AddsInAnyOrderAndRemoves) {
  AddressSet set;
  set.Add({30, 40});
  set.Add({50, 60});  // after the end: appended
  set.Add({1, 5});    // before: merged in
  set.Add({41, 49});  // joins two
  set.Add({6, 6});
  EXPECT_EQ(set.Intervals(), (std::vector<AddressInterval>{{1, 6}, {30, 60}}));
  EXPECT_EQ(set.Count(), 37u);
  EXPECT_EQ(set.At(6), 30u);
  set.Remove({3, 35});
  EXPECT_EQ(set.Intervals(), (std::vector<AddressInterval>{{1, 2}, {36, 60}}));
  EXPECT_EQ(set.At(2), 36u);
}

// Lists are read as streams: the pieces a read returns may end anywhere,
// inside a target or a comment, and a target is never held beyond a bound.
TEST(TargetSplitter, PiecesEndingAnywhereGiveTheSameTargetsAndLines) {
  const std::string text =
      "198.18.0.1,198.18.0.2-5 # a comment, with, commas\r\n"
      "\n  lab-router.test\t198.18.0.0/28#x\n,,198.18.0.9";
  const std::vector<std::pair<std::string, uint64_t>> expected{{"198.18.0.1", 1},
                                                               {"198.18.0.2-5", 1},
                                                               {"lab-router.test", 3},
                                                               {"198.18.0.0/28", 3},
                                                               {"198.18.0.9", 4}};
  for (size_t piece = 1; piece <= text.size(); ++piece) {
    std::vector<std::pair<std::string, uint64_t>> got;
    TargetSplitter splitter([&](const std::string& target, uint64_t line) {
      got.emplace_back(target, line);
      return true;
    });
    for (size_t at = 0; at < text.size(); at += piece)
      splitter.Feed(text.data() + at, std::min(piece, text.size() - at));
    splitter.Finish();
    EXPECT_EQ(got, expected) << "pieces of " << piece;
  }
}

TEST(TargetSplitter, ALongTargetIsCutAndStoppingStops) {
  const std::string text = std::string(5000, 'a') + " b c";
  std::vector<std::string> got;
  TargetSplitter splitter([&](const std::string& target, uint64_t) {
    got.push_back(target);
    return got.size() < 2;
  });
  EXPECT_FALSE(splitter.Feed(text.data(), text.size()));
  EXPECT_EQ(got, (std::vector<std::string>{std::string(TargetSplitter::kLongestTarget, 'a'), "b"}));
}

// A bad target in a list names the option, the file and the line.
struct ListCase {
  std::string name;
  std::string list;
  std::string excludeList;
  bool valid;
  std::string message;  // a piece of the error, or the intervals left
};

const ListCase kLists[] = {
    {"bad_target_line", "198.18.0.1\n# two\n\n 198.18.0.1-3,127.1\n", "", false,
     "-iL LIST:4: invalid target '127.1'"},
    {"bad_exclusion_line", "198.18.0.0/24", "198.18.0.9\n198.18.0.300", false,
     "--exclude-file EXCLUDE:2: invalid target '198.18.0.300'"},
    {"long_target", std::string(3000, '7') + "\n", "", false,
     "invalid target '7777777777777777777777777777777777777777...': longer than"},
    {"comments_only", "# nothing here\n  \n", "", false,
     "no target given (the -iL lists are empty)"},
    {"crlf_and_exclusions", "198.18.0.1-20\r\n198.18.0.30\r\n", "198.18.0.5-25\r\n", true,
     "198.18.0.1-198.18.0.4 198.18.0.30-198.18.0.30 "},
};

class ListTable : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListTable, ReadFromFiles) {
  const ListCase& row = GetParam();
  ScratchDir dir("target-lists");
  TargetSources sources;
  sources.lists.push_back(dir.Write("LIST", row.list));
  if (!row.excludeList.empty())
    sources.excludeLists.push_back(dir.Write("EXCLUDE", row.excludeList));
  AddressSet set;
  std::string error;
  ASSERT_EQ(BuildTargetSet(sources, false, FakeResolver, &set, &error), row.valid) << error;
  if (!row.valid) {
    std::string shown = error;
    for (const std::string file : {"LIST", "EXCLUDE"})
      for (size_t at = shown.find(dir.File(file)); at != std::string::npos;
           at = shown.find(dir.File(file)))
        shown.replace(at, dir.File(file).size(), file);
    EXPECT_NE(shown.find(row.message), std::string::npos) << shown;
    return;
  }
  std::string intervals;
  for (const std::string& each : Shown(set.Intervals())) intervals += each + " ";
  EXPECT_EQ(intervals, row.message);
}

INSTANTIATE_TEST_SUITE_P(Targets, ListTable, ::testing::ValuesIn(kLists), CaseName());

TEST(SplitTargets, CommasBlanksLinesAndComments) {
  EXPECT_EQ(SplitTargets("198.18.0.1,198.18.0.2-5, 198.18.0.0/28\n# lab hosts\n"
                         "\t198.18.0.10  lab-router.test # the router\r\n,,\n"),
            (std::vector<std::string>{"198.18.0.1", "198.18.0.2-5", "198.18.0.0/28", "198.18.0.10",
                                      "lab-router.test"}));
  EXPECT_TRUE(SplitTargets("# nothing\n\n , \n").empty());
}

TEST(FormatAddress, DottedQuad) {
  EXPECT_EQ(FormatAddress(0xC612000A), "198.18.0.10");
  EXPECT_EQ(FormatAddress(0), "0.0.0.0");
  EXPECT_EQ(FormatAddress(0xFFFFFFFF), "255.255.255.255");
}

}  // namespace
