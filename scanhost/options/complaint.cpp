// Complain.
#include "scanhost/options/complaint.h"

#include <cstdio>

void Complain(const std::string& message) {
  std::fprintf(stderr, "scanhost: %s\n", message.c_str());
}
