// Host discovery: which addresses of the scan are up, and how long each
// took to answer, before any module is called. On a directly attached
// subnet it asks by ARP; elsewhere by ICMP echo and TCP SYNs to a few
// common ports (raw sockets when this process may open them, else a ping
// socket and connect(), on a directly attached subnet too, beside the
// kernel's neighbour table). Only an answer to what was asked counts: an ARP
// reply to our own request, or one that gives the probe's keyed cookie back.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "scanhost/discovery/discovery_pacing.h"
#include "scanhost/discovery/discovery_plan.h"
#include "scanhost/discovery/discovery_result.h"
#include "scanhost/targets/address_set.h"

// Reads the machine's interfaces and plans for them; false with a one-line
// message (an unknown -e interface, unreadable interfaces).
bool PrepareDiscovery(const std::string& device, DiscoveryPlan* plan, std::string* error);

// Sweeps `targets` as `plan` and `pace` say, returning when every address
// answered, the last wait ran out or `stop` became true. Runs on the
// calling thread, which `onProgress` (when given) is called on now and
// then; every socket is closed before it returns.
DiscoveryResult DiscoverHosts(const AddressSet& targets, const DiscoveryPlan& plan,
                              const SweepPace& pace, const std::atomic<bool>& stop,
                              const SweepProgressHandler& onProgress = nullptr);

// The round trip of `address`, or kNoRoundTrip when it was not found up.
uint32_t RoundTripOf(const DiscoveryResult& result, uint32_t address);

// The hardware address `address`'s ARP reply gave discovery; false when
// discovery learned none (not asked by ARP, the kernel asked, -Pn).
bool HardwareOf(const DiscoveryResult& result, uint32_t address, uint8_t hardware[6]);

// Whether this process may open raw sockets (CAP_NET_RAW).
bool MayOpenRawSockets();
