// Column order, the --columns choice, the row filter and the table's fit.
#include <gtest/gtest.h>

#include "tests/support/case_name.h"

#include <string>
#include <vector>

#include "scanhost/columns/column_layout.h"
#include "scanhost/output/row_writer.h"

namespace {

using Names = std::vector<std::string>;

TEST(DefaultColumnOrder, KnownColumnsFirstThenOthersByName) {
  const Names loaded{"SystimeUp", "Zeta", "SysDescr", "Aliases", "Alpha", "ARP MAC"};
  const std::vector<size_t> order = DefaultColumnOrder(loaded);
  Names ordered;
  for (const size_t at : order) ordered.push_back(loaded[at]);
  EXPECT_EQ(ordered, (Names{"ARP MAC", "Aliases", "SysDescr", "SystimeUp", "Alpha", "Zeta"}));
}

TEST(DefaultColumnOrder, EveryKnownColumnInItsPlace) {
  const Names loaded{"SysContact", "Vendor",   "SysLocation", "Aliases", "SysObjectID", "Ping",
                     "SystimeUp",  "SysDescr", "ARP MAC",     "Zulu",    "SysName",     "Name"};
  Names ordered;
  for (const size_t at : DefaultColumnOrder(loaded)) ordered.push_back(loaded[at]);
  EXPECT_EQ(ordered, (Names{"Ping", "Name", "SysName", "ARP MAC", "Vendor", "Aliases", "SysDescr",
                            "SystimeUp", "SysObjectID", "SysLocation", "SysContact", "Zulu"}));
}

struct ChoiceCase {
  std::string name;
  std::string list;
  bool valid;
  std::vector<size_t> chosen;
  std::string error;  // a piece of the message
};

const Names kAvailable{"Name", "ARP MAC", "Aliases", "SysDescr", "Odd, \"col\""};

const ChoiceCase kChoices[] = {
    {"one", "SysDescr", true, {3}, ""},
    {"reordered", "SysDescr,Name,ARP MAC", true, {3, 0, 1}, ""},
    {"name_with_comma", "Odd, \"col\",Name", true, {4, 0}, ""},
    {"empty_parts_skipped", ",Aliases,,", true, {2}, ""},
    {"unknown", "Name,Uptime", false, {}, "no column named 'Uptime'; the columns are 'Name', "},
    {"case_matters", "sysdescr", false, {}, "no column named 'sysdescr'"},
    {"twice", "Name,Name", false, {}, "'Name' named twice"},
    {"nothing", ",", false, {}, "no column named;"},
};

class ChoiceTable : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceTable, ColumnsInTheListsOrder) {
  const ChoiceCase& row = GetParam();
  std::vector<size_t> chosen;
  std::string error;
  ASSERT_EQ(ChooseColumns(kAvailable, row.list, &chosen, &error), row.valid) << error;
  if (row.valid)
    EXPECT_EQ(chosen, row.chosen);
  else
    EXPECT_NE(error.find(row.error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Lists, ChoiceTable, ::testing::ValuesIn(kChoices), CaseName());

struct FilterCase {
  std::string name;
  bool all;
  size_t only;
  Names texts;  // Name, ARP MAC, SysDescr; only the last two count
  bool shown;
};

const FilterCase kFilters[] = {
    {"silent", false, RowFilter::kNone, {"", "", "TimeOut"}, false},
    {"name_alone_is_no_answer", false, RowFilter::kNone, {"host.lab", "", "TimeOut"}, false},
    {"arp_answered", false, RowFilter::kNone, {"", "0A:1B:2C:3D:4E:01", "TimeOut"}, true},
    {"agent_answered", false, RowFilter::kNone, {"", "", "Lab router 1"}, true},
    {"all_lists_silent", true, RowFilter::kNone, {"", "", "TimeOut"}, true},
    {"only_timeout_is_no_answer", false, 2, {"", "0A:1B:2C:3D:4E:01", "TimeOut"}, false},
    {"only_answered", false, 2, {"", "", "Lab router 1"}, true},
    {"only_wins_over_all", true, 1, {"", "", "Lab router 1"}, false},
    {"only_name", false, 0, {"host.lab", "", ""}, true},
    {"timeout_in_a_longer_text_answers", false, RowFilter::kNone, {"", "", "TimeOut!"}, true},
};

class FilterTable : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterTable, ListsTheAddressesThatAnswered) {
  const FilterCase& row = GetParam();
  RowFilter filter;
  filter.all = row.all;
  filter.only = row.only;
  filter.counts = {false, true, true};
  EXPECT_EQ(filter.Shows(row.texts), row.shown);
}

INSTANTIATE_TEST_SUITE_P(Rows, FilterTable, ::testing::ValuesIn(kFilters), CaseName());

struct FitCase {
  std::string name;
  std::vector<size_t> widths;
  size_t lineWidth;
  std::vector<size_t> fitted;
};

const FitCase kFits[] = {
    {"no_limit", {11, 40, 80}, 0, {11, 40, 80}},
    {"fits_already", {11, 20, 30}, 80, {11, 20, 30}},
    {"widest_shrinks_first", {11, 20, 80}, 80, {11, 20, 45}},
    {"both_wide_shrink_evenly", {11, 60, 60}, 80, {11, 32, 33}},
    {"never_below_the_narrowest", {11, 30, 30, 30}, 20, {11, 10, 10, 10}},
    {"address_never_shrinks", {15}, 5, {15}},
    {"narrow_columns_kept", {11, 4, 100}, 40, {11, 4, 21}},
};

class FitTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTable, ShrinksTheWidestColumns) {
  const FitCase& row = GetParam();
  EXPECT_EQ(FitColumnWidths(row.widths, row.lineWidth, 10), row.fitted);
}

INSTANTIATE_TEST_SUITE_P(Widths, FitTable, ::testing::ValuesIn(kFits), CaseName());

}  // namespace
