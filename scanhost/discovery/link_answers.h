// Readers of what the link and the kernel say of on-link addresses: an ARP
// body seen on a subnet's interface, and the kernel's neighbour-table
// messages (its dump, and the changes that follow). Pure code over
// link_layer's readers; addresses are host-order numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "scanhost/discovery/discovery_plan.h"
#include "scanhost/discovery/probe_answers.h"
#include "util/byte_order.h"

// An ARP body seen on the link of on-link subnet `subnet` in a frame from
// `linkSource`: heard from its sender only when it is a reply to our own
// request (addressed to the subnet's interface, its address and hardware
// address) from an owner of an address of that very subnet, sent from the
// hardware address it names, which `heard` carries. Gratuitous ARP, other
// hosts' requests and replies meant for others say nothing of whom we asked.
bool ReadArpReply(const uint8_t* bytes, std::size_t length, const uint8_t linkSource[6],
                  const DiscoveryPlan& plan, size_t subnet, HeardAnswer* heard);

// One datagram of neighbour-table messages: every confirmed (REACHABLE)
// entry of an on-link address, heard as found.
void ReadNeighbourAnswers(const uint8_t* bytes, std::size_t length, const DiscoveryPlan& plan,
                          std::vector<HeardAnswer>* heard);

// One datagram of the answer to the neighbour dump of `sequence`: the
// addresses of its confirmed entries go to `confirmed`, those of entries
// not confirmed lately (STALE, DELAY, PROBE) to `unconfirmed`. True once
// the dump's end (or an error) came.
bool ReadNeighbourDump(const uint8_t* bytes, std::size_t length, uint32_t sequence,
                       std::unordered_set<uint32_t>* confirmed,
                       std::unordered_set<uint32_t>* unconfirmed);
