#!/usr/bin/env python3
# A stand-in agent for the Wine test run, on the Linux side of its private
# network: answers the first request with a well-formed sysDescr reply of
# 1150 bytes, more than the plug-ins' 1000-byte receive buffer, and the
# second with an ordinary one ("second reply"), which shows that it was there
# and answering. Then it ends; it also ends after ten quiet minutes.
#   oversize_responder.py ADDRESS
import socket
import sys


def element(tag, content):
    """One BER element with a two-byte long-form length, as agents write them."""
    return bytes([tag, 0x82, len(content) >> 8, len(content) & 0xFF]) + content


def reply(value):
    name = bytes([0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00])
    binding = element(0x30, name + element(0x04, value))
    header = bytes([0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00])
    pdu = element(0xA2, header + element(0x30, binding))
    return element(0x30, bytes([0x02, 0x01, 0x00, 0x04, 0x06]) + b"varnek" + pdu)


def main():
    responder = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    responder.bind((sys.argv[1], 161))
    responder.settimeout(600)
    for answer in (reply(b"d" * 1100), reply(b"second reply")):
        try:
            _, asker = responder.recvfrom(2048)
        except socket.timeout:
            return
        responder.sendto(answer, asker)


main()
