// rtnetlink messages as bytes: the requests for the machine's addresses, an
// interface and a neighbour entry, and the reading of what the kernel
// answers. Pure code, no I/O; every read is checked against the length.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugin_api/byte_reader.h"

enum class NeighbourState {
  Unknown,      // no entry, or one that has not been resolved yet
  Resolving,    // the kernel is asking (INCOMPLETE)
  Unconfirmed,  // a hardware address the kernel has not confirmed lately
                // (STALE, DELAY, PROBE): the host may have gone
  Resolved,     // hardware address confirmed (REACHABLE), or set by hand
  Failed,       // the kernel asked and nobody answered
};

// The machine's own address whose subnet holds an address.
struct AttachedSubnet {
  int interfaceIndex = 0;
  uint32_t localAddress = 0;  // in_addr form
  bool isOwnAddress = false;  // the address asked about is this one
};

// One request, ready to send.
struct NetlinkRequest {
  uint8_t bytes[64];
  uint32_t length;
};

NetlinkRequest AddressDumpRequest(uint32_t sequence);
NetlinkRequest LinkRequest(int interfaceIndex, uint32_t sequence);
NetlinkRequest NeighbourRequest(int interfaceIndex, uint32_t address, uint32_t sequence);
// Every IPv4 entry of the neighbour table.
NetlinkRequest NeighbourDumpRequest(uint32_t sequence);

// One message of a received buffer: its header fields and its bytes after
// the header, bounded by the header's length.
struct NetlinkMessage {
  ByteReader payload;
  uint16_t type;
  uint32_t sequence;
};

// Takes the next message off `messages` and moves past it (and its
// alignment); false when no whole message is left.
bool NextNetlinkMessage(ByteReader* messages, NetlinkMessage* message);

// How a message bears on the exchange it answers.
enum class NetlinkReplyKind { Content, Done, Acknowledged, Error };
NetlinkReplyKind ClassifyNetlinkReply(const NetlinkMessage& message);

// What one RTM_NEWNEIGH says about the entry of `address` on the interface;
// false when the message is about something else.
bool ReadNeighbourMessage(const NetlinkMessage& message, int interfaceIndex, uint32_t address,
                          NeighbourState* state, uint8_t hardware[6]);

// Any IPv4 entry of the neighbour table (RTM_NEWNEIGH), whatever its address.
struct NeighbourEntry {
  int interfaceIndex;
  uint32_t address;  // in_addr form
  NeighbourState state;
  bool confirmed;       // REACHABLE: an answer came within the last half minute
  uint8_t hardware[6];  // for Resolved and Unconfirmed entries
};
bool ReadNeighbourEntry(const NetlinkMessage& message, NeighbourEntry* entry);

// One IPv4 address of the machine (RTM_NEWADDR).
struct AddressEntry {
  int interfaceIndex;
  int prefixLength;
  uint32_t local;  // in_addr form
};
bool ReadAddressMessage(const NetlinkMessage& message, AddressEntry* entry);

// The 6-byte address of an Ethernet-type interface that does ARP
// (RTM_NEWLINK); false for any other message.
bool ReadLinkHardware(const NetlinkMessage& message, int interfaceIndex, uint8_t hardware[6]);

// The choice of the subnet that holds an address: the machine's own address
// first, then the longest prefix; never a subnet's broadcast address.
struct SubnetChoice {
  int rank = -1;  // -1 while nothing fits
  AttachedSubnet best;
};
// With `source` non-zero only that local address is considered.
void ConsiderSubnet(const AddressEntry& entry, uint32_t address, uint32_t source,
                    SubnetChoice* choice);
