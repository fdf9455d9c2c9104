// Platform step: one line on the process's standard error, for the notes a
// user asks for with PROBE_SNMP_NOTES (scanhost -v sets it).
#pragma once

#include <cstddef>

void WriteScanNote(const char* text, std::size_t length);
