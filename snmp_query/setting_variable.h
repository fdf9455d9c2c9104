// Platform step: the text of one environment variable, read with the
// platform's own call, for the SNMP settings taken at Init.
#pragma once

#include <cstddef>

#include "snmp_query/snmp_settings.h"

// Copies the variable `name` into `buffer` (`capacity` bytes, NUL added).
// Unset: `set` false. Set but longer than capacity - 1 bytes: `set` true and
// `text` nullptr, which the settings refuse.
SettingText ReadSettingVariable(const char* name, char* buffer, std::size_t capacity);
