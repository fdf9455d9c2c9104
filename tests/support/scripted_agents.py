#!/usr/bin/env python3
"""Scripted SNMP agents on loopback, one scenario per address, for the tests
of what counts as an agent's answer (tests/support/agent_scenarios.h holds
what each should show). Each request to 127.0.0.<N>:161 plays scenario N's
steps: datagrams from the agent, from a stranger (127.0.0.99:161) or from the
agent's port 162, ICMP errors forged through a raw socket (root only), and
the good answer, each after its delay. Besides, 127.0.1.1 to 127.0.1.100 sit
on a lossy path: each loses 30% of the datagrams either way, drawn from a
generator seeded per agent, so that every run loses the same ones. Prints
"ready" once every socket is bound; ends after ten minutes, or when stopped.
    scripted_agents.py [OCTET...]   (default: every scenario)
"""
import functools
import hashlib
import hmac
import heapq
import itertools
import os
import random
import selectors
import socket
import struct
import sys
import time

from ip_packets import checksum, ipv4

STRANGER = "127.0.0.99"
OTHER_DESTINATION = "127.0.0.98"
LIFETIME = 600
UPTIME = 123456789          # "  14 days 06:56:07"
STRANGER_UPTIME = 4294967295  # " 497 days 02:27:52"
LOSSY_AGENTS = ["127.0.1.%d" % n for n in range(1, 101)]
LOSS = 0.3


def tlv(tag, content):
    """One BER element, the length in short or long form as it needs."""
    n = len(content)
    if n < 128:
        head = bytes([n])
    elif n < 256:
        head = bytes([0x81, n])
    else:
        head = bytes([0x82, n >> 8, n & 0xFF])
    return bytes([tag]) + head + content


def integer(value):
    data = value.to_bytes(max(1, (value.bit_length() + 8) // 8), "big")
    return data


def message(arc, vtype, value, version=0, community=b"varnek", pdu=0xA2, request_id=1,
            error_status=0, name_arc=None):
    name = bytes([0x2B, 6, 1, 2, 1, 1, arc if name_arc is None else name_arc, 0])
    binding = tlv(0x30, tlv(0x06, name) + tlv(vtype, value))
    fields = (tlv(0x02, integer(request_id)) + tlv(0x02, bytes([error_status])) +
              tlv(0x02, b"\x00") + tlv(0x30, binding))
    return tlv(0x30, tlv(0x02, bytes([version])) + tlv(0x04, community) + tlv(pdu, fields))


def value_for(arc, text, ticks):
    """The value a well-behaved agent gives for the object asked for."""
    if arc == 3:
        return 0x43, integer(ticks)
    return 0x04, text


def answer(arc, text, ticks=UPTIME, **changes):
    vtype, value = value_for(arc, text, ticks)
    return message(arc, vtype, value, **changes)


def snmpv3_message():
    header = tlv(0x30, tlv(0x02, b"\x30\x39") + tlv(0x02, b"\x05\xdc") + tlv(0x04, b"\x00") +
                 tlv(0x02, b"\x03"))
    usm = tlv(0x04, tlv(0x30, tlv(0x04, bytes.fromhex("80001f8880010203")) +
                        tlv(0x02, b"\x01") + tlv(0x02, b"\x01") + tlv(0x04, b"") +
                        tlv(0x04, b"") + tlv(0x04, b"")))
    inner = answer(1, b"v3 agent")
    pdu = inner[inner.index(b"\xa2"):]
    return tlv(0x30, tlv(0x02, b"\x03") + header + usm +
               tlv(0x30, tlv(0x04, b"") + tlv(0x04, b"") + pdu))


def read_tlv(data, at):
    """The tag, the content and where the next element starts."""
    tag, length = data[at], data[at + 1]
    at += 2
    if length & 0x80:
        size = length & 0x7F
        length = int.from_bytes(data[at:at + size], "big")
        at += size
    return tag, data[at:at + length], at + length


def elements(content):
    found, at = [], 0
    while at < len(content):
        tag, value, at = read_tlv(content, at)
        found.append((tag, value))
    return found


# The SNMPv3 agents' engine and their one user, authNoPriv with MD5.
V3_ENGINE = bytes.fromhex("80001f8804736372697074")
V3_USER = b"lab-md5"
V3_PASSWORD = b"md5-secret-1"
LATCHED_BOOTS = 2147483647
STARTED = time.monotonic()


def v3_auth_key():
    """RFC 3414's password to key with MD5, localised to V3_ENGINE."""
    stretched = (V3_PASSWORD * (1048576 // len(V3_PASSWORD) + 1))[:1048576]
    ku = hashlib.md5(stretched).digest()
    return hashlib.md5(ku + V3_ENGINE + ku).digest()


def snmpv3_agent_message(request, boots, text, key):
    """The answer of an SNMPv3 agent whose engine has `boots`: a Report of
    usmStatsUnknownEngineIDs to discovery, an authenticated GetResponse with
    `text` for the object asked for to the user's request."""
    _, message, _ = read_tlv(request, 0)
    fields = elements(message)
    header = elements(fields[1][1])
    msg_id = header[0][1]
    authenticated = header[2][1][0] & 1
    scoped = fields[3][1]  # plaintext: authNoPriv
    _, pdu = elements(scoped)[2]
    pdu_fields = elements(pdu)
    request_id = pdu_fields[0][1]
    engine_time = int(time.monotonic() - STARTED) + 1000
    if authenticated:
        name = elements(elements(pdu_fields[3][1])[0][1])[0][1]
        arc = name[6] if len(name) > 6 else 1  # 1.3.6.1.2.1.1.<arc>
        object_name = bytes([0x2B, 6, 1, 2, 1, 1, arc, 0])
        binding = tlv(0x30, tlv(0x06, object_name) + tlv(0x04, text))
        reply_tag, flags, user, auth = 0xA2, b"\x01", V3_USER, b"\x00" * 12
    else:
        counter = bytes.fromhex("2b060106030f01010400")  # usmStatsUnknownEngineIDs.0
        binding = tlv(0x30, tlv(0x06, counter) + tlv(0x41, b"\x01"))
        reply_tag, flags, user, auth = 0xA8, b"\x00", b"", b""
    reply_pdu = tlv(reply_tag, tlv(0x02, request_id) + tlv(0x02, b"\x00") + tlv(0x02, b"\x00") +
                    tlv(0x30, binding))
    usm = tlv(0x30, tlv(0x04, V3_ENGINE) + tlv(0x02, integer(boots)) +
              tlv(0x02, integer(engine_time)) + tlv(0x04, user) + tlv(0x04, auth) + tlv(0x04, b""))
    reply = tlv(0x30, tlv(0x02, b"\x03") +
                tlv(0x30, tlv(0x02, msg_id) + tlv(0x02, b"\x05\xdc") + tlv(0x04, flags) +
                    tlv(0x02, b"\x03")) +
                tlv(0x04, usm) + tlv(0x30, tlv(0x04, V3_ENGINE) + tlv(0x04, b"") + reply_pdu))
    if authenticated:
        at = reply.index(b"\x04\x0c" + auth) + 2
        digest = hmac.new(key, reply, hashlib.md5).digest()[:12]
        reply = reply[:at] + digest + reply[at + 12:]
    return reply


def request_id_of(request):
    """The request-id of a v1/v2c request (1 when it is none)."""
    try:
        fields = elements(read_tlv(request, 0)[1])
        return int.from_bytes(elements(fields[2][1])[0][1], "big")
    except (IndexError, ValueError):
        return 1


BANNER = (b"net-snmp agent daemon that does nothing but print this text for every "
          b"datagram it gets on port 161, one hundred and eighty-one bytes long in all, "
          b"for the readers.")[:181].ljust(181, b".")

# What each scenario sends per request: (delay in seconds, what). The good
# answer comes 0.3 s after the rest, well within the tests' 2 s wait.
SCENARIOS = {
    31: [(0.0, "stranger"), (0.3, "answer")],
    32: [(0.0, "other_port"), (0.3, "answer")],
    33: [(0.0, "request_id"), (0.3, "answer")],
    34: [(0.0, "community"), (0.3, "answer")],
    35: [(0.0, "get_request"), (0.3, "answer")],
    36: [(0.0, "trap"), (0.3, "answer")],
    37: [(0.0, "report"), (0.3, "answer")],
    38: [(0.0, "snmpv3"), (0.3, "answer")],
    39: [(0.0, "banner"), (0.3, "answer")],
    40: [(0.0, "garbage"), (0.2, "answer")],
    41: [(i * 0.1, "garbage") for i in range(30)],
    42: [(0.0, "error_status")],
    43: [(0.0, "other_object")],
    44: [(0.0, "null")],
    45: [(0.0, "no_such_object")],
    46: [(0.0, "no_such_instance")],
    47: [(0.0, "end_of_mib_view")],
    50: [(0.0, "icmp_forged_port_unreachable"), (0.3, "answer")],
    51: [(0.0, "icmp_foreign_port_unreachable"), (0.3, "answer")],
    # 1,200 host unreachables 1 ms apart, then the answer.
    52: [(i * 0.001, "icmp_host_unreachable") for i in range(1200)] + [(1.4, "answer")],
    # A late answer, for the test of a local port used again by the next Scan.
    60: [(0.6, "answer")],
    61: [],
    # SNMPv3 agents: one whose engine boots are latched at their highest,
    # so that every answer is outside the time window, and one in it.
    62: [(0.0, "v3_latched")],
    63: [(0.0, "v3_in_window")],
    # Each request answered 2.5 s after it came.
    64: [(2.5, "late_answer")],
}


def icmp_error(code, asker, destination, request):
    """ICMP destination unreachable quoting our datagram from `asker` to
    `destination`: its IP header and first 8 bytes, as routers send."""
    udp = struct.pack("!HHHH", asker[1], destination[1], 8 + len(request), 0)
    datagram = ipv4(socket.inet_aton(asker[0]), socket.inet_aton(destination[0]),
                    socket.IPPROTO_UDP, udp + request)
    body = struct.pack("!BBHI", 3, code, 0, 0) + datagram[:20 + 8 + 8]
    return body[:2] + struct.pack("!H", checksum(body)) + body[4:]


class Agents:
    def __init__(self, octets):
        self.selector = selectors.DefaultSelector()
        self.sockets = {}
        self.pending = []
        self.order = itertools.count()
        for octet in octets:
            self.sockets[octet] = self.bind("127.0.0.%d" % octet, 161, octet)
        self.stranger = self.bind(STRANGER, 161, None)
        self.lossy = {}
        for address in LOSSY_AGENTS:
            sock = self.bind(address, 161, None)
            self.selector.register(sock, selectors.EVENT_READ, address)
            self.lossy[address] = (sock, random.Random(address))
        self.other_port = {octet: self.bind("127.0.0.%d" % octet, 162, None)
                           for octet in octets if "other_port" in str(SCENARIOS[octet])}
        self.v3_key = v3_auth_key()
        self.raw = {}
        if os.geteuid() == 0:
            for source in ("127.0.0.%d" % o for o in octets):
                self.raw[source] = self.raw_socket(source)
            self.raw[STRANGER] = self.raw_socket(STRANGER)

    def bind(self, address, port, octet):
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sock.bind((address, port))
        if octet is not None:
            self.selector.register(sock, selectors.EVENT_READ, octet)
        return sock

    @staticmethod
    def raw_socket(source):
        raw = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_ICMP)
        raw.bind((source, 0))
        return raw

    def lose(self, address, asker, arc, request):
        """A request on the lossy path: lost on its way in, or answered at
        once and the answer lost on its way out."""
        sock, draw = self.lossy[address]
        if draw.random() < LOSS or draw.random() < LOSS:
            return
        sock.sendto(answer(arc, b"lossy agent " + address.encode(),
                           request_id=request_id_of(request)), asker)

    def schedule(self, octet, asker, request):
        arc = request[-3] if len(request) >= 3 else 1
        if octet in self.lossy:
            self.lose(octet, asker, arc, request)
            return
        now = time.monotonic()
        for delay, what in SCENARIOS[octet]:
            heapq.heappush(self.pending, (now + delay, next(self.order), octet, what, asker,
                                          arc, request))

    def play(self, octet, what, asker, arc, request):
        agent = "127.0.0.%d" % octet
        own = self.sockets[octet]
        text = b"agent %d" % octet
        if what.startswith("v3_"):
            boots = LATCHED_BOOTS if what == "v3_latched" else 5
            own.sendto(snmpv3_agent_message(request, boots, text, self.v3_key), asker)
            return
        # Answers echo the request's request-id; "request_id" sends the next one.
        ours = request_id_of(request)
        answer_ = functools.partial(answer, request_id=ours)
        message_ = functools.partial(message, request_id=ours)
        datagrams = {
            "answer": (own, answer_(arc, text if octet != 60 else b"LATE from " + agent.encode())),
            "late_answer": (own, answer_(arc, b"late " + text)),
            "stranger": (self.stranger, answer_(arc, b"STRANGER", STRANGER_UPTIME)),
            "other_port": (self.other_port.get(octet), answer_(arc, b"OTHER PORT", STRANGER_UPTIME)),
            "request_id": (own, answer_(arc, b"REQUEST 2", STRANGER_UPTIME, request_id=ours + 1)),
            "community": (own, answer_(arc, b"PUBLIC", STRANGER_UPTIME, community=b"public")),
            "get_request": (own, answer_(arc, b"GET", STRANGER_UPTIME, pdu=0xA0)),
            "trap": (own, answer_(arc, b"TRAP", STRANGER_UPTIME, pdu=0xA4)),
            "report": (own, answer_(arc, b"REPORT", STRANGER_UPTIME, pdu=0xA8)),
            "snmpv3": (own, snmpv3_message()),
            "banner": (own, BANNER),
            "garbage": (own, bytes(range(0x30, 0x30 + 64)) * 2),
            "error_status": (own, answer_(arc, b"ERROR", STRANGER_UPTIME, error_status=2)),
            "other_object": (own, message_(arc, 0x06, bytes.fromhex("2b06010401bf08030a"),
                                           name_arc=2)),
            "null": (own, message_(arc, 0x05, b"")),
            "no_such_object": (own, message_(arc, 0x80, b"")),
            "no_such_instance": (own, message_(arc, 0x81, b"")),
            "end_of_mib_view": (own, message_(arc, 0x82, b"")),
        }
        if what in datagrams:
            sock, data = datagrams[what]
            if sock is not None:
                sock.sendto(data, asker)
            return
        icmp = {
            "icmp_forged_port_unreachable": (STRANGER, 3, (agent, 161)),
            "icmp_foreign_port_unreachable": (agent, 3, (OTHER_DESTINATION, 161)),
            "icmp_host_unreachable": (STRANGER, 1, (agent, 161)),
        }
        source, code, destination = icmp[what]
        raw = self.raw.get(source)
        if raw is not None:
            raw.sendto(icmp_error(code, asker, destination, request), (asker[0], 0))

    def run(self):
        print("ready", flush=True)
        end = time.monotonic() + LIFETIME
        while time.monotonic() < end:
            timeout = 0.5
            if self.pending:
                timeout = max(0.0, min(timeout, self.pending[0][0] - time.monotonic()))
            for key, _ in self.selector.select(timeout):
                try:
                    request, asker = key.fileobj.recvfrom(2048)
                except OSError:
                    continue
                self.schedule(key.data, asker, request)
            while self.pending and self.pending[0][0] <= time.monotonic():
                _, _, octet, what, asker, arc, request = heapq.heappop(self.pending)
                try:
                    self.play(octet, what, asker, arc, request)
                except OSError:
                    pass


def main():
    octets = [int(a) for a in sys.argv[1:]] or sorted(SCENARIOS)
    Agents(octets).run()


if __name__ == "__main__":
    main()
