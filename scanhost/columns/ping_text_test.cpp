// The Ping column's text as a table.
#include "scanhost/columns/ping_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"

namespace {

struct PingCase {
  std::string name;
  uint32_t microseconds;
  std::string text;
};

const PingCase kPing[] = {
    {"nothing_sent", kNoRoundTrip, ""},  {"zero", 0, "<1 ms"},
    {"just_under_one", 999, "<1 ms"},    {"one", 1000, "1 ms"},
    {"cut_not_rounded", 12999, "12 ms"}, {"seconds", 1234567, "1234 ms"},
};

class PingTable : public ::testing::TestWithParam<PingCase> {};

TEST_P(PingTable, WholeMilliseconds) {
  EXPECT_EQ(PingText(GetParam().microseconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Discovery, PingTable, ::testing::ValuesIn(kPing), CaseName());

}  // namespace
