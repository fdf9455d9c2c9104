// On x64 cdecl and stdcall are one convention: there is nothing for the
// stack-pointer check to tell apart, so the 64-bit host has no such case.
#include "windows_test_host/host_cases.h"

void RunStackCheckCases(CaseReport&) {}
