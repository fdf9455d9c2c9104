// Complain.
#include "scanhost/modules/complaint.h"

#include <cstdio>

void Complain(const std::string& message) {
  std::fprintf(stderr, "%s%s\n", kComplaintPrefix, message.c_str());
}
