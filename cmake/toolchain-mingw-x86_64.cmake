# Cross build for 64-bit Windows (x64) with Debian's mingw-w64: only for the
# test host's run under 64-bit Wine, which runs natively where 32-bit Wine
# needs qemu. The shipped DLLs are the 32-bit ones (toolchain-mingw-i686).
set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain-common.cmake)
