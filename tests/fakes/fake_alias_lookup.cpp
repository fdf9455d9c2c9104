// LookupAliases and the resolver steps, scripted for the core tests.
#include "tests/fakes/fake_alias_lookup.h"

ScriptedAliases scriptedAliases;

AliasLookup LookupAliases(uint32_t address) {
  ++scriptedAliases.calls;
  scriptedAliases.address = address;
  return scriptedAliases.answer;
}

FileRead ReadResolverFile(ResolverFile file, std::vector<char>& bytes) {
  const bool hosts = file == ResolverFile::Hosts;
  const std::string& text = hosts ? scriptedAliases.hosts : scriptedAliases.nsswitch;
  bytes.assign(text.begin(), text.end());
  return hosts ? scriptedAliases.hostsRead : scriptedAliases.nsswitchRead;
}

std::size_t QueryReverseName(const char* name, std::vector<unsigned char>& reply) {
  ++scriptedAliases.queries;
  scriptedAliases.question = name;
  reply = scriptedAliases.reply;
  return reply.size();
}
