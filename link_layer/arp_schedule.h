// When the Linux hardware-address step sends its ARP requests and when it
// gives up on an address that does not answer.
#pragma once

#include <cstdint>

// arp-scan's defaults are the reference: two requests (--retry 2), the first
// waited for 500 ms (--timeout), the next 1.5 times as long (--backoff): an
// address is given up 1.25 s after its first request. Here three requests go
// out 250 ms apart, so a lost request or reply is asked again sooner, and the
// address is given up 1 s after the first: an answer that comes up to 1 s
// late is still taken (a host 800 ms slow has 200 ms to spare), and a /24 swept with one Scan per
// address ends in about that time. (IP Helper's SendARP, kept on Windows, waits about 3 s.)
struct ArpSchedule {
  int requests;                  // ARP requests in all
  int64_t intervalMilliseconds;  // between two requests
  int64_t boundMilliseconds;     // after the first request: no answer, no address
};

constexpr ArpSchedule kArpSchedule{3, 250, 1000};

// When request number `sent` (0 for the first) is due, in milliseconds after
// the first; the bound once every request has gone out.
constexpr int64_t NextRequestAt(const ArpSchedule& schedule, int sent) {
  if (sent < 0) return 0;
  if (sent >= schedule.requests) return schedule.boundMilliseconds;
  const int64_t at = schedule.intervalMilliseconds * sent;
  return at < schedule.boundMilliseconds ? at : schedule.boundMilliseconds;
}
