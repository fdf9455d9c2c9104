// The SNMP settings of a run as --options shows them beside an SNMP
// column's own options text.
#pragma once

#include <string>

#include "scanhost/options/snmp_options.h"

// One line per variable the SNMP modules read at Init: the variable, its
// option, the value this run hands them and whence it comes (the command
// line, the environment, scanhost's own schedule or the modules' default);
// passwords as ****.
std::string SnmpSettingsShown(const SnmpOptions& options);
