// A variable's text as the settings' parsers take it.
#pragma once

#include <cstring>

#include "snmp_query/snmp_settings.h"

// nullptr: the variable is not set.
inline SettingText Setting(const char* text) {
  return {text != nullptr, text, text != nullptr ? std::strlen(text) : 0};
}
