# The part of the mingw-w64 cross toolchains that does not depend on the
# target: MINGW_TRIPLE names the target (i686-w64-mingw32, x86_64-w64-mingw32).
# The win32 thread flavour keeps the binaries free of libwinpthread-1.dll.
set(CMAKE_SYSTEM_NAME Windows)

# Said before CMake's own "compiler not found", which does not say where
# the compiler comes from.
find_program(PROBE_MINGW_CXX ${MINGW_TRIPLE}-g++-win32)
if(NOT PROBE_MINGW_CXX)
  message(FATAL_ERROR "${MINGW_TRIPLE}-g++-win32 is not installed: run "
    "`bash tools/install-deps.sh windows` as root (Debian's mingw-w64 cross "
    "compilers, Wine and zip), then configure again.")
endif()
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-win32)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-win32)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${MINGW_TRIPLE}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
