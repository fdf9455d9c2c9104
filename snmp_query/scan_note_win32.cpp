// WriteScanNote with WriteFile on the standard error handle; a process
// without one (a windowed scanner) writes nothing.
#include "snmp_query/scan_note.h"

#include <windows.h>

void WriteScanNote(const char* text, std::size_t length) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(error, text, static_cast<DWORD>(length), &written, nullptr);
}
