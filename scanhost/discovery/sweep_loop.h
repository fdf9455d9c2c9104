// The sweep's event loop: the probes ask each batch the pacing calls due,
// then the loop waits on their sockets and hands them what came. The clock
// is read here, once per wake-up, and nowhere else in discovery.
#pragma once

#include <atomic>

#include "scanhost/discovery/discovery_pacing.h"
#include "scanhost/discovery/discovery_plan.h"
#include "scanhost/discovery/discovery_result.h"
#include "scanhost/targets/address_set.h"

// Sweeps `targets` into `result` (DiscoverHosts' work).
void RunSweep(const AddressSet& targets, const DiscoveryPlan& plan, const SweepPace& pace,
              const std::atomic<bool>& stop, const SweepProgressHandler& onProgress,
              DiscoveryResult* result);
