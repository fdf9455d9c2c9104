// NowMilliseconds on Windows: the 64-bit tick count, which does not wrap
// after 49 days as GetTickCount does.
#include "platform_io/monotonic_clock.h"

#include <windows.h>

int64_t NowMilliseconds() { return static_cast<int64_t>(GetTickCount64()); }
