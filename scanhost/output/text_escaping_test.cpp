// The escaping of column texts for CSV, JSON and the table.
#include <gtest/gtest.h>

#include "tests/support/case_name.h"

#include <string>

#include "scanhost/output/html_text.h"
#include "scanhost/output/text_escaping.h"

namespace {

struct EscapeCase {
  std::string name;
  std::string text;
  std::string csv;
  std::string json;
  std::string terminal;
};

const EscapeCase kCases[] = {
    {"plain", "Lab router 1", "Lab router 1", "\"Lab router 1\"", "Lab router 1"},
    {"empty", "", "", "\"\"", ""},
    {"comma", "a,b", "\"a,b\"", "\"a,b\"", "a,b"},
    {"quotes", "say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \\\"hi\\\"\"", "say \"hi\""},
    {"crlf", "one\r\ntwo", "\"one\r\ntwo\"", "\"one\\r\\ntwo\"", "one\\r\\ntwo"},
    {"control_and_escape", "x\x01\x1b[1m\x7f", "\"x\x01\x1b[1m\x7f\"",
     "\"x\\u0001\\u001b[1m\\u007f\"", "x\\x01\\x1b[1m\\x7f"},
    {"backslash_tab", "a\\b\tc", "\"a\\b\tc\"", "\"a\\\\b\\tc\"", "a\\\\b\\tc"},
    {"utf8_kept", "caf\xc3\xa9", "caf\xc3\xa9", "\"caf\xc3\xa9\"", "caf\xc3\xa9"},
    {"latin1_byte", "caf\xe9", "caf\xe9", "\"caf\xc3\xa9\"", "caf\\xe9"},
    {"byte_ff", "\xff", "\xff", "\"\xc3\xbf\"", "\\xff"},
    {"overlong_utf8", "\xc0\xaf", "\xc0\xaf", "\"\xc3\x80\xc2\xaf\"", "\\xc0\\xaf"},
    {"surrogate_utf8", "\xed\xa0\x80", "\xed\xa0\x80", "\"\xc3\xad\xc2\xa0\\u0080\"",
     "\\xed\\xa0\\x80"},
    {"truncated_utf8", "\xe2\x82", "\xe2\x82", "\"\xc3\xa2\\u0082\"", "\\xe2\\x82"},
    // C1 controls: CSI (0x9b) and OSC (0x9d) act like ESC [ and ESC ] on
    // terminals, as one byte or as UTF-8.
    {"c1_byte",
     "a\x9b"
     "2J",
     "a\x9b"
     "2J",
     "\"a\\u009b2J\"",
     "a\\x9b"
     "2J"},
    {"c1_utf8",
     "a\xc2\x9d"
     "0;x\x07",
     "\"a\xc2\x9d"
     "0;x\x07\"",
     "\"a\\u009d0;x\\u0007\"",
     "a\\xc2\\x9d"
     "0;x\\x07"},
    {"osc_title", "\x1b]0;owned\x07", "\"\x1b]0;owned\x07\"", "\"\\u001b]0;owned\\u0007\"",
     "\\x1b]0;owned\\x07"},
    {"after_c1_utf8_kept", "\xc2\xa0|\xc2\x7f", "\"\xc2\xa0|\xc2\x7f\"",
     "\"\xc2\xa0|\xc3\x82\\u007f\"", "\xc2\xa0|\\xc2\\x7f"},
    // Characters that move text: a right-to-left override would show
    // "exe.txt" for "txt.exe"; the separators break the line.
    {"rlo_override", "a\xe2\x80\xaetxt.exe", "a\xe2\x80\xaetxt.exe", "\"a\\u202etxt.exe\"",
     "a\\u202etxt.exe"},
    {"bidi_embeddings_and_isolates",
     "\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad|"
     "\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9",
     "\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad|\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8"
     "\xe2\x81\xa9",
     "\"\\u202a\\u202b\\u202c\\u202d|\\u2066\\u2067\\u2068\\u2069\"",
     "\\u202a\\u202b\\u202c\\u202d|\\u2066\\u2067\\u2068\\u2069"},
    {"bidi_marks", "\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c", "\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c",
     "\"\\u200e\\u200f\\u061c\"", "\\u200e\\u200f\\u061c"},
    {"line_and_paragraph_separators", "one\xe2\x80\xa8two\xe2\x80\xa9",
     "one\xe2\x80\xa8two\xe2\x80\xa9", "\"one\\u2028two\\u2029\"", "one\\u2028two\\u2029"},
    // Their neighbours are ordinary text: zero width joiner, en dash,
    // a right-to-left letter.
    {"neighbours_kept", "\xe2\x80\x8d\xe2\x80\x93\xd7\x90", "\xe2\x80\x8d\xe2\x80\x93\xd7\x90",
     "\"\xe2\x80\x8d\xe2\x80\x93\xd7\x90\"", "\xe2\x80\x8d\xe2\x80\x93\xd7\x90"},
};

class EscapeTable : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTable, EveryOutput) {
  const EscapeCase& row = GetParam();
  EXPECT_EQ(CsvField(row.text), row.csv);
  EXPECT_EQ(JsonString(row.text), row.json);
  EXPECT_EQ(TerminalText(row.text), row.terminal);
}

INSTANTIATE_TEST_SUITE_P(Texts, EscapeTable, ::testing::ValuesIn(kCases), CaseName());

TEST(LooksLikeFormula, TheCharactersSpreadsheetsRun) {
  for (const char* formula : {"=1+1", "+1", "-1", "@SUM(A1)", "\tx", "\rx"})
    EXPECT_TRUE(LooksLikeFormula(formula)) << formula;
  for (const char* text : {"", "Lab router 1", "  14 days 06:56:07", "a=b", "<alpha>"})
    EXPECT_FALSE(LooksLikeFormula(text)) << text;
}

TEST(DisplayWidth, CountsCharactersNotBytes) {
  EXPECT_EQ(DisplayWidth("caf\xc3\xa9"), 4u);
  EXPECT_EQ(DisplayWidth("abc"), 3u);
}

// The page shows what the table shows, with HTML's characters as entities:
// no character from a text can reorder the page or become markup.
TEST(HtmlText, MarkupAndCharactersThatMoveTextStayVisible) {
  EXPECT_EQ(HtmlText("<b a='1'>\"x\" & y</b>"),
            "&lt;b a=&#39;1&#39;&gt;&quot;x&quot; &amp; y&lt;/b&gt;");
  EXPECT_EQ(HtmlText("gpj\xe2\x80\xae.exe\xe2\x80\xa9\x1b"), "gpj\\u202e.exe\\u2029\\x1b");
}

}  // namespace
