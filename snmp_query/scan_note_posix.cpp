// WriteScanNote with write(2): one call per line, so lines of concurrent
// Scans do not interleave.
#include "snmp_query/scan_note.h"

#include <unistd.h>

void WriteScanNote(const char* text, std::size_t length) {
  const ssize_t written = write(STDERR_FILENO, text, length);
  (void)written;  // a note that cannot be written is not worth failing a Scan
}
