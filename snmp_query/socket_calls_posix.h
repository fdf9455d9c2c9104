// The system calls of the SNMP socket steps on POSIX, reached through a
// table so that tests can make one of them fail as no real peer can: a
// failed send, a failed or interrupted poll, an error queued on the socket.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

struct PosixSocketCalls {
  decltype(&::socket) openSocket;
  decltype(&::setsockopt) setOption;
  decltype(&::sendto) sendTo;
  decltype(&::poll) pollSockets;
  decltype(&::recvfrom) receiveFrom;
  decltype(&::recvmsg) receiveMessage;
  decltype(&::getsockopt) getOption;
  decltype(&::close) closeSocket;
};

// The real calls; only tests change them, and never while a Scan runs.
extern PosixSocketCalls posixSocketCalls;
