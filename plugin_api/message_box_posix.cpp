// The message box on POSIX: there is no window system to own a box, so the
// caption and the message go to standard output as one line: the box is what
// the user asked to see (scanhost --options), not a complaint.
#include "plugin_api/message_box.h"

#include <cstdio>

void ShowMessageBox(WindowHandle /*owner*/, const char* message, const char* caption,
                    uint32_t /*style*/) {
  std::fprintf(stdout, "%s: %s\n", caption, message);
  std::fflush(stdout);
}
