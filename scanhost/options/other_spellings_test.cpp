// The other tools' habits: every answer, and every command line offered in
// their place, points at options scanhost has.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "scanhost/options/format_names.h"
#include "scanhost/options/host_options.h"
#include "scanhost/options/option_definitions.h"
#include "scanhost/options/other_spellings.h"

namespace {

TEST(OtherSpellings, AnswersNameOnlyOptionsThatExist) {
  CLI::App app;
  HostOptions options;
  OptionTexts texts;
  const auto none = [](const std::string&) { return std::string(); };
  DefineOptions(app, FormatNames{{"table"}, none, "", none}, &options, &texts);
  const std::regex named("(^|[ (])(--?[a-zA-Z][a-zA-Z-]*)");
  std::vector<std::string> answers = HabitAnswers();
  ASSERT_FALSE(answers.empty());
  // The command lines offered in their place name only our options too.
  for (const std::string& ours : HabitReplacements()) answers.push_back("offered: " + ours);
  for (const std::string& answer : answers) {
    EXPECT_EQ(answer.find('\n'), std::string::npos) << answer;
    const std::string said = answer.substr(answer.find(": ") + 2);
    for (std::sregex_iterator it(said.begin(), said.end(), named), end; it != end; ++it) {
      const std::string name = (*it)[2];
      EXPECT_TRUE(app.get_option_no_throw(name) != nullptr || IsOtherSpelling(name))
          << name << " in " << answer;
    }
  }
}

}  // namespace
