// CallCdecl for 64-bit Windows: x64 has a single calling convention, with the
// first four arguments in registers, so there is no stack pointer to watch.
#include "windows_test_host/cdecl_call.h"

namespace {

using Call0 = int32_t (*)();
using Call1 = int32_t (*)(uintptr_t);
using Call2 = int32_t (*)(uintptr_t, uintptr_t);
using Call3 = int32_t (*)(uintptr_t, uintptr_t, uintptr_t);

// Word-sized register arguments: a callee that takes a 32-bit integer reads
// the low half of its register, so every export can be called through these.
template <typename Function>
Function As(const void* function) {
  return reinterpret_cast<Function>(const_cast<void*>(function));
}

}  // namespace

CdeclResult CallCdecl(const void* function, const uintptr_t* arguments, uint32_t count) {
  CdeclResult result{};
  switch (count) {
    case 0:
      result.value = As<Call0>(function)();
      break;
    case 1:
      result.value = As<Call1>(function)(arguments[0]);
      break;
    case 2:
      result.value = As<Call2>(function)(arguments[0], arguments[1]);
      break;
    default:
      result.value = As<Call3>(function)(arguments[0], arguments[1], arguments[2]);
      break;
  }
  return result;
}
