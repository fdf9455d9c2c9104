// The recorded command line as a table: quoting, and each way of giving a
// secret option's value masked (long with a blank or '=', short alone or
// joined), none after "--".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scanhost/options/shell_quoting.h"
#include "tests/support/case_name.h"

namespace {

struct QuotingCase {
  std::string name;
  std::vector<std::string> arguments;  // after the program's name
  std::string command;                 // after "scanhost "
};

const QuotingCase kQuoting[] = {
    {"plain",
     {"-n", "--columns", "SysName,ARP MAC", "198.18.0.0/24"},
     "-n --columns 'SysName,ARP MAC' 198.18.0.0/24"},
    {"quote_inside", {"--only", "it's"}, "--only 'it'\\''s'"},
    {"long_then_value", {"--community", "s3cret", "127.0.0.1"}, "--community **** 127.0.0.1"},
    {"long_with_equals", {"--community=s3cret", "127.0.0.1"}, "--community=**** 127.0.0.1"},
    {"long_quoted_value", {"--snmp-auth-password", "it's a s3cret"}, "--snmp-auth-password ****"},
    {"empty_value", {"--community", ""}, "--community ****"},
    {"short_then_value", {"-c", "s3cret", "-n"}, "-c **** -n"},
    {"short_joined", {"-cs3cret", "-n"}, "-c**** -n"},
    {"value_looks_like_an_option", {"--community", "--community"}, "--community ****"},
    {"not_a_secret_prefix", {"--community-file", "x"}, "--community-file x"},
    {"after_double_dash", {"--", "--community", "x"}, "-- --community x"},
    {"secret_value_as_other_value", {"--only", "--community", "x"}, "--only --community ****"},
};

class QuotingTable : public ::testing::TestWithParam<QuotingCase> {};

TEST_P(QuotingTable, QuotesAndMasks) {
  std::vector<std::string> texts{"scanhost"};
  texts.insert(texts.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(&text[0]);
  const SecretOptions secrets{{"community", "snmp-auth-password"}, {"c"}};
  EXPECT_EQ(QuotedCommand(static_cast<int>(argv.size()), argv.data(), secrets),
            "scanhost " + GetParam().command);
}

INSTANTIATE_TEST_SUITE_P(CommandLine, QuotingTable, ::testing::ValuesIn(kQuoting), CaseName());

}  // namespace
