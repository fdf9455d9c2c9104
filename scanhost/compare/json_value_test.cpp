// The JSON reader's numbers as a table: RFC 8259's grammar is taken as
// written, anything looser is refused with where it went wrong.
#include "scanhost/compare/json_value.h"

#include <gtest/gtest.h>

#include <string>

#include "scanhost/compare/old_scan.h"
#include "tests/support/case_name.h"

namespace {

struct NumberCase {
  std::string name;
  std::string number;
  std::string problem;  // "" when the number is taken
};

const NumberCase kNumbers[] = {
    {"zero", "0", ""},
    {"minus_zero", "-0", ""},
    {"integer", "1234567890", ""},
    {"negative", "-12", ""},
    {"fraction", "0.5", ""},
    {"fraction_zeros", "10.000", ""},
    {"exponent", "1e5", ""},
    {"exponent_upper", "1E5", ""},
    {"exponent_plus", "1e+5", ""},
    {"exponent_minus", "-1.25e-05", ""},
    {"zero_exponent", "0E0", ""},
    {"longest", std::string(64, '9'), ""},
    {"too_long", std::string(65, '9'), "a number too long"},
    {"double_minus", "--1", "not a JSON value"},
    {"plus", "+1", "not a JSON value"},
    {"minus_alone", "-", "not a JSON value"},
    {"leading_zeros", "00", "a number with a leading zero"},
    {"leading_zero", "01", "a number with a leading zero"},
    {"minus_leading_zero", "-01", "a number with a leading zero"},
    {"point_without_digits", "1.", "a number without digits after its point"},
    {"point_first", ".5", "not a JSON value"},
    {"point_twice", "1.2.3", "unexpected byte in an array"},
    {"exponent_without_digits", "1e", "a number without an exponent"},
    {"exponent_two_signs", "1e+-5", "a number without an exponent"},
    {"exponent_two_letters", "1Ee5", "a number without an exponent"},
    {"exponent_sign_alone", "1e-", "a number without an exponent"},
    {"hexadecimal", "0x10", "unexpected byte in an array"},
    {"infinity", "Infinity", "not a JSON value"},
};

class JsonNumberTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumberTable, TakenAsWrittenOrRefused) {
  const NumberCase& row = GetParam();
  JsonValue value;
  std::string error;
  const bool parsed = ParseJson("[" + row.number + "]", &value, &error);
  if (!row.problem.empty()) {
    EXPECT_FALSE(parsed);
    EXPECT_EQ(error.rfind(row.problem, 0), 0u) << error;
    EXPECT_NE(error.find(" at byte "), std::string::npos) << error;
    return;
  }
  ASSERT_TRUE(parsed) << error;
  ASSERT_EQ(value.items.size(), 1u);
  EXPECT_EQ(value.items[0].kind, JsonValue::Kind::Number);
  EXPECT_EQ(value.items[0].text, row.number);
}

INSTANTIATE_TEST_SUITE_P(Json, JsonNumberTable, ::testing::ValuesIn(kNumbers), CaseName());

TEST(JsonNumber, RefusalNamesTheByte) {
  JsonValue value;
  std::string error;
  EXPECT_FALSE(ParseJson("[1, 00]", &value, &error));
  EXPECT_EQ(error, "a number with a leading zero at byte 5");
}

TEST(JsonNumber, AnEarlierScanNamesTheLine) {
  OldScan scan;
  std::string problem;
  EXPECT_FALSE(
      ParseOldScan("{\"address\":\"198.18.0.10\",\"cells\":{},\"values\":{}}\n"
                   "{\"scan\":{\"format\":01}}\n",
                   &scan, &problem));
  EXPECT_EQ(problem, "line 2: the JSON a number with a leading zero at byte 19");
}

}  // namespace
