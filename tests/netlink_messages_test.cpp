// The kernel's rtnetlink answers read as pure bytes, and the choice of the
// subnet that holds an address: tables of messages as the kernel sends them,
// cut short or bent out of shape.
#include <gtest/gtest.h>

#include <linux/if_arp.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>

#include <cstring>
#include <string>
#include <vector>

#include "link_layer/netlink_messages.h"
#include "tests/support/case_name.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  const uint8_t octets[4] = {a, b, c, d};
  uint32_t value;
  std::memcpy(&value, octets, 4);
  return value;
}

void Append(Bytes& out, const void* data, std::size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + length);
  while (out.size() % 4 != 0) out.push_back(0);
}

Bytes Attribute(uint16_t type, const Bytes& payload) {
  rtattr header{};
  header.rta_type = type;
  header.rta_len = static_cast<unsigned short>(RTA_LENGTH(payload.size()));
  Bytes out;
  Append(out, &header, sizeof header);
  out.resize(out.size() - ((4 - sizeof header % 4) % 4));
  out.insert(out.end(), payload.begin(), payload.end());
  while (out.size() % 4 != 0) out.push_back(0);
  return out;
}

Bytes AddressBytes(uint32_t address) {
  Bytes out(4);
  std::memcpy(out.data(), &address, 4);
  return out;
}

// One message: header, body, attributes; nlmsg_len as given or the true one.
template <typename Body>
Bytes Message(uint16_t type, uint32_t sequence, const Body& body,
              const std::vector<Bytes>& attributes, int lengthChange = 0) {
  Bytes out(NLMSG_HDRLEN);
  Append(out, &body, sizeof body);
  for (const Bytes& attribute : attributes)
    out.insert(out.end(), attribute.begin(), attribute.end());
  nlmsghdr header{};
  header.nlmsg_len = static_cast<uint32_t>(static_cast<int>(out.size()) + lengthChange);
  header.nlmsg_type = type;
  header.nlmsg_seq = sequence;
  std::memcpy(out.data(), &header, sizeof header);
  return out;
}

// The first `size` bytes of a message, its length field unchanged.
Bytes Cut(Bytes message, std::size_t size) {
  message.resize(size);
  return message;
}

// A message with the 16-bit field at `at` set to `value` (an attribute's length).
Bytes Bent(Bytes message, std::size_t at, uint16_t value) {
  std::memcpy(message.data() + at, &value, 2);
  return message;
}

const Bytes kHardware = {0x02, 0x00, 0x5E, 0x10, 0x20, 0x30};
const uint32_t kTarget = Ip(198, 18, 0, 10);

Bytes Neighbour(int index, uint16_t state, uint32_t destination, const Bytes& link,
                int lengthChange = 0) {
  ndmsg body{};
  body.ndm_family = AF_INET;
  body.ndm_ifindex = index;
  body.ndm_state = state;
  std::vector<Bytes> attributes = {Attribute(NDA_DST, AddressBytes(destination))};
  if (!link.empty()) attributes.push_back(Attribute(NDA_LLADDR, link));
  return Message(RTM_NEWNEIGH, 5, body, attributes, lengthChange);
}

struct NeighbourCase {
  const char* name;
  Bytes message;
  bool about;  // the message concerns the entry
  NeighbourState state;
  friend void PrintTo(const NeighbourCase& row, std::ostream* out) { *out << row.name; }
};

class NeighbourMessageTest : public ::testing::TestWithParam<NeighbourCase> {};

TEST_P(NeighbourMessageTest, ReadsTheEntry) {
  const NeighbourCase& c = GetParam();
  // Exactly the message's bytes, so a read past them is caught by ASan.
  std::vector<uint8_t> exact(c.message);
  ByteReader at(exact.data(), exact.size());
  NetlinkMessage message{};
  NeighbourState state = NeighbourState::Unknown;
  uint8_t hardware[6] = {};
  const bool whole = NextNetlinkMessage(&at, &message);
  const bool about = whole && ReadNeighbourMessage(message, 3, kTarget, &state, hardware);
  EXPECT_EQ(about, c.about);
  if (about) {
    EXPECT_EQ(state, c.state);
  }
  if (about && c.state == NeighbourState::Resolved) {
    EXPECT_EQ(Bytes(hardware, hardware + 6), kHardware);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, NeighbourMessageTest,
    ::testing::Values(
        NeighbourCase{"Reachable", Neighbour(3, NUD_REACHABLE, kTarget, kHardware), true,
                      NeighbourState::Resolved},
        // Known to the kernel but not confirmed lately: the host may have gone.
        NeighbourCase{"Stale", Neighbour(3, NUD_STALE, kTarget, kHardware), true,
                      NeighbourState::Unconfirmed},
        NeighbourCase{"Delay", Neighbour(3, NUD_DELAY, kTarget, kHardware), true,
                      NeighbourState::Unconfirmed},
        NeighbourCase{"Probe", Neighbour(3, NUD_PROBE, kTarget, kHardware), true,
                      NeighbourState::Unconfirmed},
        NeighbourCase{"NoArp", Neighbour(3, NUD_NOARP, kTarget, kHardware), true,
                      NeighbourState::Resolved},
        NeighbourCase{"Permanent", Neighbour(3, NUD_PERMANENT, kTarget, kHardware), true,
                      NeighbourState::Resolved},
        NeighbourCase{"ReachableWithoutLinkAddress", Neighbour(3, NUD_REACHABLE, kTarget, {}), true,
                      NeighbourState::Unknown},
        NeighbourCase{"Incomplete", Neighbour(3, NUD_INCOMPLETE, kTarget, {}), true,
                      NeighbourState::Resolving},
        NeighbourCase{"Failed", Neighbour(3, NUD_FAILED, kTarget, {}), true,
                      NeighbourState::Failed},
        NeighbourCase{"OtherAddress", Neighbour(3, NUD_REACHABLE, Ip(198, 18, 0, 11), kHardware),
                      false, NeighbourState::Unknown},
        NeighbourCase{"OtherInterface", Neighbour(4, NUD_REACHABLE, kTarget, kHardware), false,
                      NeighbourState::Unknown},
        NeighbourCase{"LinkAddressOfFourBytes", Neighbour(3, NUD_REACHABLE, kTarget, {1, 2, 3, 4}),
                      true, NeighbourState::Unknown},
        NeighbourCase{"LengthPastTheBytes", Neighbour(3, NUD_REACHABLE, kTarget, kHardware, 4),
                      false, NeighbourState::Unknown},
        NeighbourCase{"LastAttributeCut", Neighbour(3, NUD_REACHABLE, kTarget, kHardware, -8), true,
                      NeighbourState::Unknown},
        NeighbourCase{"BodyCut", Neighbour(3, NUD_REACHABLE, kTarget, {}, -16), false,
                      NeighbourState::Unknown},
        // Cut at each field (header 16 bytes, body 12, the address attribute 8,
        // the link address 10 and its padding): nothing read past the length.
        NeighbourCase{"CutInTheHeader", Cut(Neighbour(3, NUD_REACHABLE, kTarget, kHardware), 10),
                      false, NeighbourState::Unknown},
        NeighbourCase{"CutInTheBody", Neighbour(3, NUD_REACHABLE, kTarget, kHardware, -28), false,
                      NeighbourState::Unknown},
        NeighbourCase{"CutInTheFirstAttributeHeader",
                      Neighbour(3, NUD_REACHABLE, kTarget, kHardware, -18), false,
                      NeighbourState::Unknown},
        NeighbourCase{"CutInTheAddressValue", Neighbour(3, NUD_REACHABLE, kTarget, kHardware, -14),
                      false, NeighbourState::Unknown},
        NeighbourCase{"CutInTheLinkAttributeHeader",
                      Neighbour(3, NUD_REACHABLE, kTarget, kHardware, -10), true,
                      NeighbourState::Unknown},
        NeighbourCase{"CutInTheLinkAddressValue",
                      Neighbour(3, NUD_REACHABLE, kTarget, kHardware, -5), true,
                      NeighbourState::Unknown},
        NeighbourCase{"AttributeLengthBelowItsHeader",
                      Bent(Neighbour(3, NUD_REACHABLE, kTarget, kHardware), 16 + 12, 2), false,
                      NeighbourState::Unknown}),
    CaseName());

struct SubnetCase {
  const char* name;
  std::vector<AddressEntry> addresses;
  uint32_t target;
  uint32_t source;
  int interfaceIndex;  // 0: no subnet holds the target
  bool isOwn;
  friend void PrintTo(const SubnetCase& row, std::ostream* out) { *out << row.name; }
};

class SubnetChoiceTest : public ::testing::TestWithParam<SubnetCase> {};

TEST_P(SubnetChoiceTest, ChoosesTheSubnet) {
  const SubnetCase& c = GetParam();
  SubnetChoice choice;
  for (const AddressEntry& entry : c.addresses) ConsiderSubnet(entry, c.target, c.source, &choice);
  EXPECT_EQ(choice.rank >= 0 ? choice.best.interfaceIndex : 0, c.interfaceIndex);
  if (choice.rank >= 0) {
    EXPECT_EQ(choice.best.isOwnAddress, c.isOwn);
  }
}

const AddressEntry kLab{3, 24, Ip(198, 18, 0, 1)};
const AddressEntry kWide{5, 15, Ip(198, 18, 1, 1)};
const AddressEntry kLoopback{1, 8, Ip(127, 0, 0, 1)};

INSTANTIATE_TEST_SUITE_P(
    Table, SubnetChoiceTest,
    ::testing::Values(
        SubnetCase{"OnTheLab", {kLoopback, kLab}, kTarget, 0, 3, false},
        SubnetCase{"LongestPrefixWins", {kWide, kLab}, kTarget, 0, 3, false},
        SubnetCase{"OnlyTheWideOneHolds", {kWide, kLab}, Ip(198, 19, 0, 7), 0, 5, false},
        SubnetCase{
            "OwnAddressBeatsAnyPrefix", {kLab, AddressEntry{9, 32, kTarget}}, kTarget, 0, 9, true},
        SubnetCase{"OwnAddressOnTheSubnet", {kLab}, Ip(198, 18, 0, 1), 0, 3, true},
        SubnetCase{"BroadcastIsNobodys", {kLab}, Ip(198, 18, 0, 255), 0, 0, false},
        SubnetCase{"PointToPointHasNoBroadcast",
                   {AddressEntry{6, 31, Ip(198, 18, 2, 0)}},
                   Ip(198, 18, 2, 1),
                   0,
                   6,
                   false},
        SubnetCase{"OffEverySubnet", {kLoopback, kLab}, Ip(198, 19, 0, 5), 0, 0, false},
        SubnetCase{"SourceLimitsTheChoice", {kWide, kLab}, kTarget, Ip(198, 18, 1, 1), 5, false},
        SubnetCase{"SourceNotOurs", {kLab}, kTarget, Ip(198, 18, 0, 99), 0, false}),
    CaseName());

TEST(NetlinkMessages, AddressMessagePrefersTheLocalAddress) {
  ifaddrmsg body{};
  body.ifa_family = AF_INET;
  body.ifa_prefixlen = 30;
  body.ifa_index = 7;
  const Bytes bytes = Message(RTM_NEWADDR, 1, body,
                              {Attribute(IFA_ADDRESS, AddressBytes(Ip(198, 18, 3, 2))),
                               Attribute(IFA_LOCAL, AddressBytes(Ip(198, 18, 3, 1)))});
  ByteReader at(bytes.data(), bytes.size());
  NetlinkMessage message{};
  AddressEntry entry{};
  ASSERT_TRUE(NextNetlinkMessage(&at, &message));
  ASSERT_TRUE(ReadAddressMessage(message, &entry));
  EXPECT_EQ(entry.local, Ip(198, 18, 3, 1));
  EXPECT_EQ(entry.prefixLength, 30);
  EXPECT_EQ(entry.interfaceIndex, 7);
}

TEST(NetlinkMessages, LinkHardwareOnlyForEthernetThatDoesArp) {
  for (const auto& [type, flags, found] :
       {std::tuple<unsigned short, unsigned, bool>{ARPHRD_ETHER, 0, true},
        {ARPHRD_ETHER, IFF_NOARP, false},
        {ARPHRD_LOOPBACK, 0, false}}) {
    ifinfomsg body{};
    body.ifi_index = 3;
    body.ifi_type = type;
    body.ifi_flags = flags;
    const Bytes bytes = Message(RTM_NEWLINK, 1, body, {Attribute(IFLA_ADDRESS, kHardware)});
    ByteReader at(bytes.data(), bytes.size());
    NetlinkMessage message{};
    uint8_t hardware[6] = {};
    ASSERT_TRUE(NextNetlinkMessage(&at, &message));
    EXPECT_EQ(ReadLinkHardware(message, 3, hardware), found) << type << " " << flags;
  }
}

TEST(NetlinkMessages, WalksEveryWholeMessageAndStopsAtACutOne) {
  ndmsg body{};
  Bytes buffer = Message(RTM_NEWNEIGH, 1, body, {});
  const Bytes second = Message(NLMSG_DONE, 1, body, {});
  buffer.insert(buffer.end(), second.begin(), second.end());
  buffer.insert(buffer.end(), second.begin(), second.begin() + 10);  // a cut third
  ByteReader at(buffer.data(), buffer.size());
  NetlinkMessage message{};
  std::vector<NetlinkReplyKind> kinds;
  while (NextNetlinkMessage(&at, &message)) kinds.push_back(ClassifyNetlinkReply(message));
  EXPECT_EQ(kinds,
            (std::vector<NetlinkReplyKind>{NetlinkReplyKind::Content, NetlinkReplyKind::Done}));
}

TEST(NetlinkMessages, ErrorAndAcknowledgement) {
  for (const auto& [error, kind] :
       {std::pair<int, NetlinkReplyKind>{0, NetlinkReplyKind::Acknowledged},
        {-ENOENT, NetlinkReplyKind::Error}}) {
    nlmsgerr body{};
    body.error = error;
    const Bytes bytes = Message(NLMSG_ERROR, 1, body, {});
    ByteReader at(bytes.data(), bytes.size());
    NetlinkMessage message{};
    ASSERT_TRUE(NextNetlinkMessage(&at, &message));
    EXPECT_EQ(ClassifyNetlinkReply(message), kind);
  }
}

TEST(NetlinkMessages, NeighbourRequestAsksForOneAddress) {
  const NetlinkRequest request = NeighbourRequest(3, kTarget, 42);
  nlmsghdr header;
  std::memcpy(&header, request.bytes, sizeof header);
  EXPECT_EQ(header.nlmsg_len, request.length);
  EXPECT_EQ(request.length, NLMSG_LENGTH(sizeof(ndmsg)) + RTA_LENGTH(4));
  EXPECT_EQ(header.nlmsg_type, RTM_GETNEIGH);
  EXPECT_EQ(header.nlmsg_flags, NLM_F_REQUEST);
  EXPECT_EQ(header.nlmsg_seq, 42u);
  ndmsg body;
  std::memcpy(&body, request.bytes + NLMSG_HDRLEN, sizeof body);
  EXPECT_EQ(body.ndm_family, AF_INET);
  EXPECT_EQ(body.ndm_ifindex, 3);
  EXPECT_EQ(std::memcmp(request.bytes + request.length - 4, &kTarget, 4), 0);
}

}  // namespace
