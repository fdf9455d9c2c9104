// RandomBytes with getrandom(2): the kernel's pool, no descriptor to open.
#include "util/random_bytes.h"

#include <sys/random.h>

#include <cerrno>

bool RandomBytes(uint8_t* out, std::size_t length) {
  std::size_t filled = 0;
  // A signal may cut a read short; the few bytes asked for leave few rounds.
  for (int round = 0; round < 8 && filled < length; ++round) {
    const ssize_t got = getrandom(out + filled, length - filled, 0);
    if (got > 0)
      filled += static_cast<std::size_t>(got);
    else if (got < 0 && errno != EINTR)
      return false;
  }
  return filled == length;
}
