// Column texts made safe for an HTML page: the terminal form of the text
// (control bytes and bytes that are not UTF-8 shown as \xHH), with the
// characters that HTML gives a meaning replaced by their entities.
#pragma once

#include <string>

// Safe between tags and inside a double- or single-quoted attribute value.
std::string HtmlText(const std::string& text);
