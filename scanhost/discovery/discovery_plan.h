// Which way discovery asks each address: ARP on a directly attached subnet,
// ICMP echo and TCP SYNs (or connections) elsewhere; and which answers mean
// that a host is up. Pure decisions, no I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One IPv4 address of an interface of this machine (host order).
struct LocalInterface {
  std::string name;
  int index = 0;
  uint32_t local = 0;
  int prefixLength = 32;
  bool arp = false;  // an Ethernet-type link that does ARP
  uint8_t hardware[6] = {};
};

// A subnet where discovery asks by ARP.
struct OnLinkSubnet {
  size_t interface;  // position in the interface list
  uint32_t network;  // host order, host bits clear
  int prefixLength;
};

struct DiscoveryPlan {
  std::vector<LocalInterface> interfaces;
  std::vector<OnLinkSubnet> onLink;  // longest prefix first
  std::string device;                // -e: the only interface used; empty: any
};

// The plan for this machine's interfaces; with `device` non-empty only that
// interface's subnets are on-link. False with a one-line message when
// `device` names no interface.
bool PlanDiscovery(const std::vector<LocalInterface>& interfaces, const std::string& device,
                   DiscoveryPlan* plan, std::string* error);

constexpr size_t kOffLink = static_cast<size_t>(-1);

// The on-link subnet (position in plan.onLink) that holds `address`, or
// kOffLink: routed elsewhere, or one of this machine's own addresses (which
// answers ICMP and TCP over loopback, never ARP).
size_t ClassifyAddress(const DiscoveryPlan& plan, uint32_t address);

// The TCP ports that SYNs (or connections) go to: web, secure web, SSH and
// SMB (which Windows machines keep open while their firewall drops echo).
constexpr uint16_t kDiscoveryPorts[] = {443, 80, 22, 445};
// The second ask of a silent address: the echo and the first port only (a
// lost probe rarely takes all of the first ask's with it).
constexpr size_t kRetryPorts = 1;

// What one probe came back with.
enum class ProbeAnswer {
  EchoReply,       // ICMP echo reply carrying our cookie
  TcpSynAck,       // a port listens
  TcpReset,        // a port is closed: the host is there to say so
  ArpReply,        // the address's owner answered on the link
  NeighbourFound,  // the kernel's neighbour table resolved it
  Connected,       // connect() went through
  Refused,         // connect() met a RST
  Unreachable,     // an ICMP error, from a router or the host's own stack
  NoAnswer,        // the wait ran out
  LocalFailure,    // a call on this machine failed (no descriptor, no buffer)
};

// Whether that answer means the host is up (nmap's reading: a RST is a host).
bool CountsAsUp(ProbeAnswer answer);
