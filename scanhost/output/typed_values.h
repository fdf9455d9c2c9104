// The typed values that JSON gives beside the cells' texts, read from the
// texts in the form of the column's row of the table of known columns.
#pragma once

#include <string>

// The JSON member ("\"uptime_seconds\":1234567") that the column's answered
// text stands for, or "" when the column has none or the text is not of the
// column's form.
std::string TypedJsonMember(const std::string& title, const std::string& text);

// The seconds of an uptime as SystimeUp writes it ("  14 days 06:56:07");
// false when the text is not of that form.
bool UptimeSecondsOf(const std::string& text, unsigned long long* total);
