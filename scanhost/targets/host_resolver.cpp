// ResolveHostName through getaddrinfo (IPv4 only), LookUpAddressName through
// getnameinfo and, for a name from DNS, the alias column's ordering of DNS's
// names.
#include "scanhost/targets/host_resolver.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netdb.h>
#include <sys/socket.h>

#include <memory>

#include "reverse_dns/reverse_dns_names.h"

bool ResolveHostName(const std::string& name, uint32_t* address, std::string* error) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const int status = getaddrinfo(name.c_str(), nullptr, &hints, &found);
  if (status != 0 || found == nullptr) {
    *error = std::string("cannot resolve host name: ") + gai_strerror(status);
    return false;
  }
  const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  *address = ntohl(ipv4->sin_addr.s_addr);
  freeaddrinfo(found);
  return true;
}

bool LookUpAddressName(uint32_t address, std::string* name, int* localError) {
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_addr.s_addr = address;
  char host[NI_MAXHOST] = {};
  *localError = 0;
  const int status = getnameinfo(reinterpret_cast<const sockaddr*>(&peer), sizeof peer, host,
                                 sizeof host, nullptr, 0, NI_NAMEREQD);
  if (status == EAI_SYSTEM) *localError = errno;
  if (status == EAI_MEMORY) *localError = ENOMEM;
  if (status != 0) return false;
  *name = host;
  // The resolver took the first name of DNS's answer, whichever a rotating
  // server sent first; the primary name is the first in canonical order, as
  // the alias column has it, so that the two columns show each name once.
  const auto names = std::make_unique<NameList>();
  if (ReverseDnsNames(address, host, names.get())) *name = NextName(*names, nullptr);
  return true;
}
