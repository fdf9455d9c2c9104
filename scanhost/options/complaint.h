// The program's voice on standard error.
#pragma once

#include <string>

// "scanhost: MESSAGE" and a line end.
void Complain(const std::string& message);
