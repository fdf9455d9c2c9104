// What a module's column text means: an answer, or none (empty, or the SNMP
// columns' text for silence).
#pragma once

#include <string>

// Whether a column's text is an answer: neither empty nor kTimeOutText.
bool IsAnswer(const std::string& text);
