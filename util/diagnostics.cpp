// Complain and the -v notes.
#include "util/diagnostics.h"

#include <cstdio>

namespace {

bool verboseNotes = false;

}  // namespace

void Complain(const std::string& message) {
  std::fprintf(stderr, "%s%s\n", kComplaintPrefix, message.c_str());
}

void SetVerbose(bool verbose) { verboseNotes = verbose; }

bool Verbose() { return verboseNotes; }

void Note(const std::string& note) {
  if (verboseNotes) Complain(note);
}
