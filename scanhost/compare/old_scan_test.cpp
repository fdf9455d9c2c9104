// The earlier scan's reader on what a hostile or broken file holds: numbers
// in RFC 8259's grammar only, repeated keys, nesting, huge texts, shapes that
// are no scan, and outside text in its complaints escaped.
#include "scanhost/compare/old_scan.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/case_name.h"

namespace {

// A scan whose row carries `value` where nothing is kept.
std::string ScanWith(const std::string& value) {
  return "{\"rows\":[{\"address\":\"198.18.0.1\",\"cells\":{\"A\":\"x\"},\"values\":{\"n\":[" +
         value + "]}}],\"scan\":{}}";
}

struct NumberCase {
  std::string name;
  std::string number;
  bool taken;
};

const NumberCase kNumbers[] = {
    {"zero", "0", true},
    {"minus_zero", "-0", true},
    {"integer", "1234567890", true},
    {"negative", "-12", true},
    {"fraction", "0.5", true},
    {"fraction_zeros", "10.000", true},
    {"exponent", "1e5", true},
    {"exponent_upper", "1E5", true},
    {"exponent_plus", "1e+5", true},
    {"exponent_minus", "-1.25e-05", true},
    {"zero_exponent", "0E0", true},
    {"longest", std::string(64, '9'), true},
    {"too_long", std::string(65, '9'), false},
    {"double_minus", "--1", false},
    {"plus", "+1", false},
    {"minus_alone", "-", false},
    {"leading_zeros", "00", false},
    {"leading_zero", "01", false},
    {"minus_leading_zero", "-01", false},
    {"point_without_digits", "1.", false},
    {"point_first", ".5", false},
    {"point_twice", "1.2.3", false},
    {"exponent_without_digits", "1e", false},
    {"exponent_two_signs", "1e+-5", false},
    {"exponent_two_letters", "1Ee5", false},
    {"exponent_sign_alone", "1e-", false},
    {"hexadecimal", "0x10", false},
    {"infinity", "Infinity", false},
};

class JsonNumberTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumberTable, TakenAsWrittenOrRefused) {
  const NumberCase& row = GetParam();
  OldScan scan;
  std::string problem;
  const bool read = ParseOldScan(ScanWith(row.number), &scan, &problem);
  EXPECT_EQ(read, row.taken) << problem;
  if (!row.taken) {
    EXPECT_TRUE(problem.find(" at byte ") != std::string::npos ||
                problem.find("more than 64 characters") != std::string::npos)
        << problem;
  }
}

INSTANTIATE_TEST_SUITE_P(Json, JsonNumberTable, ::testing::ValuesIn(kNumbers), CaseName());

struct RefusedCase {
  std::string name;
  std::string bytes;
  std::string problem;  // the whole complaint
};

const RefusedCase kRefused[] = {
    {"key_twice_in_cells",
     "{\"rows\":[{\"address\":\"198.18.0.1\",\"cells\":{\"A\":\"x\"}},"
     "{\"address\":\"198.18.0.2\",\"cells\":{\"A\":\"x\",\"A\":\"y\"}}],\"scan\":{}}",
     "row 2: the key 'A' twice in one object"},
    {"address_twice_in_a_row",
     "{\"rows\":[{\"address\":\"198.18.0.1\",\"address\":\"198.18.0.2\",\"cells\":{}}],"
     "\"scan\":{}}",
     "row 1: the key 'address' twice in one object"},
    {"key_twice_in_a_line",
     "{\"address\":\"198.18.0.1\",\"cells\":{\"A\":\"x\"}}\n"
     "{\"address\":\"198.18.0.2\",\"cells\":{\"A\":\"x\",\"A\":\"y\"}}\n{\"scan\":{}}\n",
     "line 2: the key 'A' twice in one object"},
    {"key_twice_in_the_record", "{\"rows\":[],\n\"scan\":{\"started\":\"a\",\"started\":\"b\"}}",
     "the key 'started' twice in one object"},
    {"key_twice_among_many",
     "{\"rows\":[],\"scan\":{" +
         [] {
           std::string keys;
           for (int i = 0; i < 40; ++i) keys += "\"k" + std::to_string(i) + "\":1,";
           return keys + "\"k7\":2";
         }() +
         "}}",
     "the key 'k7' twice in one object"},
    {"escape_in_address",
     "{\"rows\":[{\"address\":\"\\u001b]0;owned\\u0007\",\"cells\":{}}],\"scan\":{}}",
     "row 1: '\\x1b]0;owned\\x07' is not an IPv4 address"},
    {"escape_in_cell_name",
     "{\"rows\":[{\"address\":\"198.18.0.1\",\"cells\":{\"\\u001b[2J\":1}}],\"scan\":{}}",
     "row 1: the cell '\\x1b[2J' is not a text"},
    {"a_list_of_zeros", "[0,0,0,0]", "not a scan written by scanhost (JSON, JSON Lines or CSV)"},
    {"rows_of_zeros", "{\"rows\":[0,0,0,0],\n\"scan\":{}}", "row 1 is not a row object"},
    {"nested_objects",
     [] {
       std::string text = "{\"rows\":[],\"scan\":{},\"x\":";
       for (int i = 0; i < 20; ++i) text += "{\"a\":";
       return text + "1" + std::string(21, '}');
     }(),
     "nested deeper than 16 levels"},
    {"huge_text", "{\"rows\":[],\"scan\":{\"x\":\"" + std::string((1 << 20) + 1, 'a') + "\"}}",
     "a text of more than 1 MiB"},
    {"row_not_an_object", "{\"rows\":[1],\"scan\":{}}", "row 1 is not a row object"},
};

class RefusedTable : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTable, NamedAndEscaped) {
  const RefusedCase& row = GetParam();
  OldScan scan;
  std::string problem;
  EXPECT_FALSE(ParseOldScan(row.bytes, &scan, &problem));
  EXPECT_EQ(problem, row.problem);
  EXPECT_EQ(problem.find('\x1b'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Json, RefusedTable, ::testing::ValuesIn(kRefused), CaseName());

TEST(JsonNumber, AnEarlierScanNamesTheLine) {
  OldScan scan;
  std::string problem;
  EXPECT_FALSE(
      ParseOldScan("{\"address\":\"198.18.0.10\",\"cells\":{},\"values\":{}}\n"
                   "{\"scan\":{\"format\":01}}\n",
                   &scan, &problem));
  EXPECT_EQ(problem.rfind("line 2: the JSON is not JSON at byte ", 0), 0u) << problem;
}

// The record's facts: when it began, whether it was cut short and where.
TEST(OldScanRecord, InterruptedWithItsUnfinishedAddresses) {
  OldScan scan;
  std::string problem;
  ASSERT_TRUE(
      ParseOldScan("{\"rows\":[{\"address\":\"198.18.0.1\",\"cells\":{\"A\":\"x\"}}],\n\"scan\":{"
                   "\"started\":\"2026-12-12T10:00:00Z\",\"columns\":[\"A\"],\"interrupted\":true,"
                   "\"unfinished\":[\"198.18.0.3\",\"198.18.0.9-198.18.0.12\"]}}\n",
                   &scan, &problem))
      << problem;
  EXPECT_TRUE(scan.interrupted);
  EXPECT_EQ(scan.started, "2026-12-12T10:00:00Z");
  ASSERT_EQ(scan.unfinished.size(), 2u);
  EXPECT_EQ(scan.unfinished[1].first, 0xC6120009u);
  EXPECT_EQ(scan.unfinished[1].last, 0xC612000Cu);
}

// Rows are kept, nothing else: a file of many rows reads into as many.
TEST(OldScanRows, ManyRowsStreamed) {
  std::ostringstream text;
  text << "{\"rows\":[";
  for (int i = 0; i < 5000; ++i)
    text << (i ? "," : "") << "{\"address\":\"10." << i / 256 << "." << i % 256
         << ".1\",\"cells\":{\"A\":\"" << i << "\"},\"values\":{}}";
  text << "],\"scan\":{\"columns\":[\"A\"]}}";
  OldScan scan;
  std::string problem;
  ASSERT_TRUE(ParseOldScan(text.str(), &scan, &problem)) << problem;
  ASSERT_EQ(scan.rows.size(), 5000u);
  EXPECT_EQ(scan.rows[4999].second, std::vector<std::string>{"4999"});
}

}  // namespace

namespace {

// A whole JSON document on one line longer than the look at its first line:
// read as JSON, its bytes untouched.
TEST(OldScanRows, OneLongLineIsJson) {
  std::string zeros;
  for (int i = 0; i < (3 << 20); ++i) zeros += "0,";
  OldScan scan;
  std::string problem;
  EXPECT_TRUE(ParseOldScan(ScanWith(zeros + "0"), &scan, &problem)) << problem;
  EXPECT_EQ(scan.rows.size(), 1u);
}

}  // namespace
