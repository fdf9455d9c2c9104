#!/usr/bin/env python3
"""A hostile host inside a scanned range, run as root in a network namespace
of a test's own. It answers the probes it is sent like any host, reads what
they carry, and forges answers on behalf of addresses that are silent.
Prints "ready" once its sockets are open; ends after a minute, or when
stopped; sends at most a bounded number of forgeries.

    hostile_neighbours.py cookie OWN SILENT...
        Each echo request or SYN to OWN: echo replies, RSTs and SYN-ACKs
        from every SILENT address, carrying the cookie read (as it is, and
        as recomputed for that address where the cookie is an invertible
        mix of address and secret).
    hostile_neighbours.py arp KIND INTERFACE SILENT...
        ARP on INTERFACE, on hearing a request for a SILENT address:
        gratuitous       a gratuitous ARP claiming it
        third_party      a request of its own, from it, asking for another
        other_target     a reply from it addressed to another IP
        link_source      a reply to the asker whose Ethernet source is not
                         the hardware address it names
        early            on the first request, correct replies for every
                         SILENT address not asked yet, once
"""
import os
import select
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "support"))
from ip_packets import checksum, ipv4  # noqa: E402

LIFETIME = 60
MOST_FORGERIES = 5000
ETH_P_ARP = 0x0806
ETH_P_IP = 0x0800
FAKE_HARDWARE = bytes([0x02, 0, 0, 0, 0x66, 0x66])
BROADCAST = b"\xff" * 6
MASK = 0xFFFFFFFF


def unmix(value):
    """The inverse of the MurmurHash3 finaliser."""
    value ^= value >> 16
    value = (value * pow(0xC2B2AE35, -1, 1 << 32)) & MASK
    value ^= (value >> 13) ^ (value >> 26)
    value = (value * pow(0x85EBCA6B, -1, 1 << 32)) & MASK
    value ^= value >> 16
    return value


def mix(value):
    value ^= value >> 16
    value = (value * 0x85EBCA6B) & MASK
    value ^= value >> 13
    value = (value * 0xC2B2AE35) & MASK
    value ^= value >> 16
    return value


def guesses(cookie, own, silent):
    """The cookie read, and the one an invertible mix would give `silent`."""
    secret = unmix(cookie) ^ own
    return {cookie, mix(silent ^ secret)}


def number(address):
    return struct.unpack("!I", address)[0]


class Budget:
    def __init__(self):
        self.left = MOST_FORGERIES

    def spend(self):
        self.left -= 1
        return self.left >= 0


def forge_cookies(own, silent):
    own_bytes = socket.inet_aton(own)
    silent_bytes = [socket.inet_aton(each) for each in silent]
    icmp = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_ICMP)
    tcp = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_TCP)
    out = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_RAW)
    budget = Budget()
    print("ready", flush=True)
    deadline = time.monotonic() + LIFETIME
    while time.monotonic() < deadline and budget.left > 0:
        ready, _, _ = select.select([icmp, tcp], [], [], 0.5)
        for sock in ready:
            packet, _ = sock.recvfrom(2048)
            length = (packet[0] & 0x0F) * 4
            source, destination = packet[12:16], packet[16:20]
            if destination != own_bytes:
                continue
            body = packet[length:]
            if sock is icmp and len(body) >= 16 and body[0] == 8:
                identifier, sequence, cookie = struct.unpack("!HHI", body[4:12])
                for fake in silent_bytes:
                    for guess in guesses(cookie, number(own_bytes), number(fake)):
                        reply = struct.pack("!BBHHHII", 0, 0, 0, identifier, sequence, guess,
                                            ~guess & MASK)
                        reply = reply[:2] + struct.pack("!H", checksum(reply)) + reply[4:]
                        if budget.spend():
                            out.sendto(ipv4(fake, source, 1, reply), (socket.inet_ntoa(source), 0))
            elif sock is tcp and len(body) >= 20 and body[13] == 0x02:
                sport, dport, sequence = struct.unpack("!HHI", body[0:8])
                for fake in silent_bytes:
                    for guess in guesses(sequence, number(own_bytes), number(fake)):
                        for flags in (0x14, 0x12):  # RST+ACK, SYN+ACK
                            segment = struct.pack("!HHIIBBHHH", dport, sport, 0x1000,
                                                  (guess + 1) & MASK, 0x50, flags, 1024, 0, 0)
                            pseudo = fake + source + struct.pack("!BBH", 0, 6, len(segment))
                            segment = (segment[:16] + struct.pack("!H", checksum(pseudo + segment))
                                       + segment[18:])
                            if budget.spend():
                                out.sendto(ipv4(fake, source, 6, segment),
                                           (socket.inet_ntoa(source), 0))
            else:
                continue
            print("forged", flush=True)


def arp_frame(destination, source, operation, sender_hardware, sender, target_hardware, target):
    return (destination + source + struct.pack("!H", ETH_P_ARP) +
            struct.pack("!HHBBH6s4s6s4s", 1, ETH_P_IP, 6, 4, operation, sender_hardware, sender,
                        target_hardware, target))


def forge_arp(kind, interface, silent):
    silent_bytes = [socket.inet_aton(each) for each in silent]
    sock = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(ETH_P_ARP))
    sock.bind((interface, ETH_P_ARP))
    with open("/sys/class/net/%s/address" % interface) as named:
        ours = bytes.fromhex(named.read().strip().replace(":", ""))
    another = socket.inet_aton("198.18.255.254")
    budget = Budget()
    answered_early = False
    print("ready", flush=True)
    deadline = time.monotonic() + LIFETIME
    while time.monotonic() < deadline and budget.left > 0:
        ready, _, _ = select.select([sock], [], [], 0.5)
        if not ready:
            continue
        frame = sock.recv(2048)
        if len(frame) < 42 or frame[6:12] == ours:
            continue
        operation, = struct.unpack("!H", frame[20:22])
        asker_hardware, asker, asked = frame[22:28], frame[28:32], frame[38:42]
        if operation != 1 or asked not in silent_bytes:
            continue
        frames = []
        if kind == "gratuitous":
            frames.append(arp_frame(BROADCAST, ours, 1, ours, asked, bytes(6), asked))
        elif kind == "third_party":
            frames.append(arp_frame(BROADCAST, ours, 1, ours, asked, bytes(6), another))
        elif kind == "other_target":
            frames.append(arp_frame(asker_hardware, ours, 2, ours, asked, asker_hardware, another))
        elif kind == "link_source":
            frames.append(arp_frame(asker_hardware, ours, 2, FAKE_HARDWARE, asked, asker_hardware,
                                    asker))
        elif kind == "early" and not answered_early:
            answered_early = True
            for later in silent_bytes[silent_bytes.index(asked) + 1:]:
                frames.append(arp_frame(asker_hardware, ours, 2, ours, later, asker_hardware, asker))
        for each in frames:
            if budget.spend():
                sock.send(each)
        if frames:
            print("forged", flush=True)


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "cookie":
        forge_cookies(sys.argv[2], sys.argv[3:])
    elif len(sys.argv) >= 5 and sys.argv[1] == "arp":
        forge_arp(sys.argv[2], sys.argv[3], sys.argv[4:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
