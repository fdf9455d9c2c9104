# Module code is C++ used as a better C over the C runtime: no exceptions, no
# RTTI, nothing from the C++ library, so a module brings no runtime of its own
# into the host's process and nothing in it can call terminate(). The host and
# the tests link the same layers and keep the whole C++ library for themselves.
set(PROBE_MODULE_CODE_OPTIONS -fno-exceptions -fno-rtti)
if(WIN32)
  # The DLLs are sized for the scanner's plug-in folder: optimised for size
  # (after the build type's -O, so this one counts), which keeps SNMPv3's
  # codec and crypto calls within the size the DLL check allows.
  list(APPEND PROBE_MODULE_CODE_OPTIONS -Os)
endif()
foreach(layer probe_codec probe_io probe_logic)
  target_compile_options(${layer} PRIVATE ${PROBE_MODULE_CODE_OPTIONS})
endforeach()

# add_column_module(NAME [SNMP]): the column module of folder NAME/, called
# from there: one loadable plug-in named NAME.so (NAME.dll on Windows, no
# "lib" prefix) built from the three layers (logic, platform I/O, codec) and
# the one definition of the five exports, plugin_api/module_exports.cpp, made
# from the kColumnModule that NAME/NAME_module.h describes. SNMP marks the
# modules that ask an SNMP agent.
function(add_column_module name)
  cmake_parse_arguments(PARSE_ARGV 1 module "SNMP" "" "")
  if(module_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_column_module(${name}): unknown ${module_UNPARSED_ARGUMENTS}")
  endif()
  if(module_SNMP)
    set_property(GLOBAL APPEND PROPERTY PROBE_SNMP_MODULES ${name})
  endif()
  if(PROBE_FUZZ)
    return()  # the fuzz build instruments the core alone
  endif()
  add_library(${name} MODULE ${CMAKE_SOURCE_DIR}/plugin_api/module_exports.cpp)
  set_target_properties(${name} PROPERTIES PREFIX "")
  target_compile_definitions(${name} PRIVATE PROBE_COLUMN_MODULE="${name}/${name}_module.h")
  target_link_libraries(${name} PRIVATE probe_logic probe_io probe_codec)
  target_compile_options(${name} PRIVATE ${PROBE_MODULE_CODE_OPTIONS})
  if(WIN32)
    set(def ${CMAKE_SOURCE_DIR}/plugin_api/plugin_exports.def)
    target_sources(${name} PRIVATE ${def} ${CMAKE_SOURCE_DIR}/plugin_api/dll_main_win32.cpp)
    target_link_options(${name} PRIVATE -static-libgcc -static-libstdc++
      -Wl,--disable-stdcall-fixup)
  else()
    # Keep what the static layers define (C++ template code
    # among it) out of the module's dynamic symbol table.
    target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL)
    # The C++ driver names libstdc++ and libgcc_s on every link; a module
    # that uses neither must not depend on them (tests/check_exports.sh).
    target_link_options(${name} PRIVATE -Wl,--as-needed)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # Fail the link on an unresolved symbol instead of at dlopen time (clang
      # leaves sanitizer runtimes out of modules, so only with g++).
      target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
  endif()
endfunction()
