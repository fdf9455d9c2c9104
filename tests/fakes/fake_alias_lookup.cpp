// LookupAliases and the resolver steps, scripted for the core tests.
#include "tests/fakes/fake_alias_lookup.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

ScriptedAliases scriptedAliases;

void LookupAliases(uint32_t address, AliasLookup* lookup) {
  ++scriptedAliases.calls;
  scriptedAliases.address = address;
  lookup->found = scriptedAliases.answer.found;
  ClearNames(&lookup->aliases);
  for (const std::string& alias : scriptedAliases.answer.aliases)
    AddName(&lookup->aliases, alias.c_str());
  std::strncpy(lookup->name, scriptedAliases.answer.name.c_str(), sizeof lookup->name - 1);
  lookup->name[sizeof lookup->name - 1] = '\0';
}

FileRead ReadResolverFile(ResolverFile which, ResolverFileBytes* file) {
  const bool hosts = which == ResolverFile::Hosts;
  const std::string& text = hosts ? scriptedAliases.hosts : scriptedAliases.nsswitch;
  file->size = text.size();
  file->bytes = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(file->bytes, text.data(), text.size());
  return hosts ? scriptedAliases.hostsRead : scriptedAliases.nsswitchRead;
}

void ReleaseResolverFile(ResolverFileBytes* file) {
  std::free(file->bytes);
  file->bytes = nullptr;
}

std::size_t QueryReverseName(const char* name, unsigned char* reply) {
  ++scriptedAliases.queries;
  scriptedAliases.question = name;
  const std::size_t length = std::min(scriptedAliases.reply.size(), kMostDnsReply);
  if (length > 0) std::memcpy(reply, scriptedAliases.reply.data(), length);
  return length;
}
