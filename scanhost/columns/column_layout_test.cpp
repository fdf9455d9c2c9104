// Column order, the --columns choice, the row filter and the table's fit.
#include <gtest/gtest.h>

#include "tests/support/case_name.h"

#include <algorithm>
#include <string>
#include <vector>

#include "scanhost/columns/column_layout.h"

namespace {

using Names = std::vector<std::string>;

TEST(DefaultColumnOrder, KnownColumnsFirstThenOthersByName) {
  const Names loaded{"SystimeUp", "Zeta", "SysDescr", "Aliases", "Alpha", "ARP MAC"};
  const std::vector<size_t> order = DefaultColumnOrder(loaded);
  Names ordered;
  for (const size_t at : order) ordered.push_back(loaded[at]);
  EXPECT_EQ(ordered, (Names{"ARP MAC", "SysDescr", "Aliases", "SystimeUp", "Alpha", "Zeta"}));
}

TEST(DefaultColumnOrder, EveryKnownColumnInItsPlace) {
  const Names loaded{"SysContact", "Vendor",   "SysLocation", "Aliases", "SysObjectID", "Ping",
                     "SystimeUp",  "SysDescr", "ARP MAC",     "Zulu",    "SysName",     "Name"};
  Names ordered;
  for (const size_t at : DefaultColumnOrder(loaded)) ordered.push_back(loaded[at]);
  // What people scan for first: who it is, its hardware, what it is.
  EXPECT_EQ(ordered, (Names{"Ping", "Name", "ARP MAC", "Vendor", "SysName", "SysDescr", "Aliases",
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
    {"any_letter_case", "sysdescr", true, {3}, ""},
    {"any_case_with_blank", "arp mac,name", true, {1, 0}, ""},
    {"any_case_with_comma", "odd, \"COL\",Name", true, {4, 0}, ""},
    {"misspelt_lower_case",
     "sysdesc",
     false,
     {},
     "no column named 'sysdesc'; did you mean 'SysDescr'?"},
    {"twice", "Name,Name", false, {}, "'Name' named twice"},
    {"twice_in_two_cases", "Name,NAME", false, {}, "'Name' named twice"},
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
  std::vector<size_t> floors;
  std::vector<size_t> fitted;
};

const FitCase kFits[] = {
    {"no_limit", {11, 40, 80}, 0, {11, 10, 10}, {11, 40, 80}},
    {"fits_already", {11, 20, 30}, 80, {11, 10, 10}, {11, 20, 30}},
    {"widest_shrinks_first", {11, 20, 80}, 80, {11, 10, 10}, {11, 20, 45}},
    {"both_wide_shrink_evenly", {11, 60, 60}, 80, {11, 10, 10}, {11, 32, 33}},
    {"never_below_the_floor", {11, 30, 30, 30}, 20, {11, 10, 10, 10}, {11, 10, 10, 10}},
    {"address_never_shrinks", {15}, 5, {15}, {15}},
    {"narrow_columns_kept", {11, 4, 100}, 40, {11, 4, 10}, {11, 4, 21}},
    {"a_higher_floor_holds", {11, 60, 60}, 80, {11, 40, 10}, {11, 40, 25}},
    {"no_floor_no_shrink", {11, 60, 60}, 80, {11}, {11, 60, 60}},
};

class FitWidths : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitWidths, ShrinksTheWidestColumns) {
  const FitCase& row = GetParam();
  EXPECT_EQ(FitColumnWidths(row.widths, row.lineWidth, row.floors), row.fitted);
}

INSTANTIATE_TEST_SUITE_P(Widths, FitWidths, ::testing::ValuesIn(kFits), CaseName());

// The lab's default table (198.18.0.0/24): the widest cell of each column, in
// the default order.
const Names kLabColumns{"Address",   "Ping",        "Name",        "ARP MAC",
                        "Vendor",    "SysName",     "SysDescr",    "Aliases",
                        "SystimeUp", "SysObjectID", "SysLocation", "SysContact"};
const std::vector<size_t> kLabWidths{11, 5, 17, 17, 18, 7, 159, 17, 18, 23, 11, 15};
const std::vector<bool> kLabFreeText{false, false, true,  false, true, true,
                                     true,  true,  false, false, true, true};
const std::vector<bool> kLabSought{true, true,  true,  true,  true,  true,
                                   true, false, false, false, false, false};

struct TableCase {
  std::string name;
  std::vector<size_t> widths;
  std::vector<bool> freeText;
  std::vector<bool> sought;
  size_t lineWidth;
  std::vector<size_t> fitted;  // 0: left out
};

const TableCase kTables[] = {
    // Who it is, its hardware and what it is stay; uptime, OID, place and
    // contact go first.
    {"lab_80_columns",
     kLabWidths,
     kLabFreeText,
     kLabSought,
     80,
     {11, 5, 17, 17, 13, 7, 0, 0, 0, 0, 0, 0}},
    // SysDescr gets a readable width before the contact is kept; the room
    // left makes the other free text whole where it can.
    {"lab_200_columns",
     kLabWidths,
     kLabFreeText,
     kLabSought,
     200,
     {11, 5, 17, 17, 18, 7, 40, 13, 18, 23, 11, 0}},
    {"lab_unlimited", kLabWidths, kLabFreeText, kLabSought, 0, kLabWidths},
    {"lab_wide_enough", kLabWidths, kLabFreeText, kLabSought, 400, kLabWidths},
    // A narrow column after one that does not fit still joins.
    {"narrow_after_wide",
     {9, 23, 30, 4},
     {false, false, true, false},
     {true, true, false, false},
     40,
     {9, 23, 0, 4}},
    // The sought column comes before others to its left.
    {"sought_before_the_left",
     {9, 20, 20},
     {false, true, true},
     {true, false, true},
     40,
     {9, 0, 20}},
    {"address_alone", {15, 17}, {false, false}, {true, true}, 20, {15, 0}},
};

class FitTableLayout : public ::testing::TestWithParam<TableCase> {};

TEST_P(FitTableLayout, SoughtColumnsStayAndFreeTextGetsRoom) {
  const TableCase& row = GetParam();
  const TableFit fit = FitTable(row.widths, row.freeText, row.sought, row.lineWidth, 10, 40);
  std::vector<size_t> fitted;
  size_t line = 0;
  for (size_t i = 0; i < fit.widths.size(); ++i) {
    fitted.push_back(fit.shown[i] ? fit.widths[i] : 0);
    if (fit.shown[i]) line += fit.widths[i] + (i > 0 ? 2 : 0);
    // Fixed-width cells are never cut.
    if (fit.shown[i] && !row.freeText[i]) {
      EXPECT_EQ(fit.widths[i], row.widths[i]) << i;
    }
  }
  EXPECT_EQ(fitted, row.fitted);
  if (row.lineWidth > 0) {
    EXPECT_LE(line, std::max(row.lineWidth, row.widths[0]));
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, FitTableLayout, ::testing::ValuesIn(kTables), CaseName());

// The lab's rows come from the table of known columns, as the table writer
// reads them.
TEST(FitTableLayout, LabRowsAreTheKnownColumns) {
  for (size_t i = 0; i < kLabColumns.size(); ++i) {
    SCOPED_TRACE(kLabColumns[i]);
    const KnownColumn* known = KnownColumnTitled(kLabColumns[i]);
    ASSERT_NE(known, nullptr);
    // In the default order (Maker, which these rows leave out, aside).
    if (i > 0) {
      EXPECT_LT(ColumnRank(kLabColumns[i - 1]), ColumnRank(kLabColumns[i]));
    }
    EXPECT_EQ(known->sought, kLabSought[i]);
    if (i > 0) {
      EXPECT_EQ(known->shape == CellShape::FreeText, kLabFreeText[i]);
    }
  }
}

}  // namespace
