// What the host knows of a column from its title: whether the table may cut
// its cells, and the typed value that JSON gives beside the text, read from
// the table of known columns; unknown columns are free text without a value.
#pragma once

#include <string>

#include "scanhost/modules/known_columns.h"

CellShape ShapeOfColumn(const std::string& title);

// The JSON member ("\"uptime_seconds\":1234567") that the column's answered
// text stands for, or "" when the column has none or the text is not of the
// column's form.
std::string TypedJsonMember(const std::string& title, const std::string& text);

// Whether the column's calls ask the resolver for names (left out under -n
// unless --columns names them).
bool AsksForNames(const std::string& title);

// Whether the column's calls wait for an SNMP reply (the wait and retries
// that PROBE_SNMP_WAIT and PROBE_SNMP_RETRIES set bound them).
bool WaitsForSnmp(const std::string& title);

// Whether the column says that the address is up (the discovery round-trip)
// rather than what a module found.
bool TellsUp(const std::string& title);
