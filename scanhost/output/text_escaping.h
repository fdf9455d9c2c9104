// Column texts made safe for each output: a CSV field, a JSON string, a
// terminal cell. Texts are 8-bit bytes as the plug-ins wrote them.
#pragma once

#include <string>

// RFC 4180 field: quoted (with quotes doubled) when the text holds a comma,
// a quote, a line break or any other control byte; bytes are kept as they are.
std::string CsvField(const std::string& text);

// Whether a spreadsheet would take a CSV cell with this text for a formula:
// it starts with =, +, -, @, a tab or a carriage return.
bool LooksLikeFormula(const std::string& text);

// A JSON string literal, quotes included. Valid UTF-8 sequences pass
// through; every other byte of 0x80 and above is taken as Latin-1. Control
// characters (C0, DEL and C1, as a byte or in UTF-8) and the characters
// that move text (the bidirectional controls U+202A to U+202E, U+2066 to
// U+2069, U+200E, U+200F and U+061C; U+2028 and U+2029) are escaped, so the
// result is always valid JSON in UTF-8 and safe on a terminal.
std::string JsonString(const std::string& text);

// One line for a terminal: control bytes shown as \n, \r, \t or \xHH, C1
// controls in UTF-8 and bytes that are not valid UTF-8 as \xHH, the
// characters that move text (as JsonString lists them) as \u and their four
// hex digits, so that no text can reorder or break the line it is in; the
// backslash doubled.
std::string TerminalText(const std::string& text);

// The columns that `text` (as TerminalText made it) takes on a terminal:
// one per UTF-8 character.
size_t DisplayWidth(const std::string& text);
