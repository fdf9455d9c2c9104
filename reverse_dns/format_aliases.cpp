// FormatAliases: each alias in angle brackets, run together.
#include "reverse_dns/format_aliases.h"

#include "plugin_api/column_text.h"

void FormatAliases(const NameList& aliases, char* text, int32_t textSize) {
  const char* alias = NextName(aliases, nullptr);
  // The first piece goes straight over the text: "<", the alias, ">".
  WriteText(text, textSize, "<");
  AppendText(text, textSize, alias, kNoPieceLimit);
  AppendText(text, textSize, ">", kNoPieceLimit);
  while ((alias = NextName(aliases, alias)) != nullptr) {
    // A long alias is cut at the end of the scratch area, its ">" with it.
    char scratch[kAliasScratchSize];
    const std::size_t room = sizeof scratch - 1;
    std::size_t used = 0;
    scratch[used++] = '<';
    for (const char* at = alias; *at != '\0' && used < room; ++at) scratch[used++] = *at;
    if (used < room) scratch[used++] = '>';
    scratch[used] = '\0';
    AppendText(text, textSize, scratch, kNoPieceLimit);
  }
}
