// Calls into a plug-in export with the C convention while watching the stack
// pointer, so that an export built with the wrong convention is caught.
#pragma once

#include <cstdint>

struct CdeclResult {
  int32_t value;       // what the export returned in EAX
  int32_t stackDrift;  // ESP after the return minus ESP at the call; 0 for cdecl
};

// Pushes `count` word-sized arguments (the first one last, so it ends on
// top), calls `function`, and measures how far the callee moved ESP before
// the caller removes the arguments. A stdcall export would drift by 4 * count.
// On x64, which has one convention, the call is a plain one and never drifts.
CdeclResult CallCdecl(const void* function, const uintptr_t* arguments, uint32_t count);
