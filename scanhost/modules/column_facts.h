// What the host knows of a column from its title, read from the table of
// known columns: whether the table may cut its cells, whether its calls ask
// for names or wait for SNMP; unknown columns are free text.
#pragma once

#include <string>

#include "scanhost/modules/known_columns.h"

CellShape ShapeOfColumn(const std::string& title);

// Whether the column's calls ask the resolver for names (left out under -n
// unless --columns names them).
bool AsksForNames(const std::string& title);

// Whether the column's calls wait for an SNMP reply (the wait and retries
// that PROBE_SNMP_WAIT and PROBE_SNMP_RETRIES set bound them).
bool WaitsForSnmp(const std::string& title);

// Whether people scan a table for the column (the table keeps it, and gives
// its free text room, before the other columns); unknown columns are not.
bool IsSought(const std::string& title);

// Whether the column says that the address is up (the discovery round-trip)
// rather than what a module found.
bool TellsUp(const std::string& title);
