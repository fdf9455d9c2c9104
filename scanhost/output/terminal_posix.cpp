// The terminal on standard output, through isatty and TIOCGWINSZ.
#include "scanhost/output/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

size_t StandardOutputColumns() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}
