// The program's voice on standard error.
#pragma once

#include <string>

// What starts each line the program says.
constexpr char kComplaintPrefix[] = "scanhost: ";

// kComplaintPrefix, MESSAGE and a line end.
void Complain(const std::string& message);
