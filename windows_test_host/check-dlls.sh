#!/usr/bin/env bash
# Reads the export and import tables of plug-in DLLs and fails unless each is
# a PE32 image for Intel 386 that exports exactly Info, Options, Init, Scan
# and Finalize by name, imports only from Windows' own DLLs (a plug-in known
# by name exactly the DLLs it has always imported), carries no C++ runtime of
# its own and is at most 48 KiB (the SNMP plug-ins at most 46,080 bytes).
#   check-dlls.sh DLL...
set -euo pipefail

objdump=${OBJDUMP:-i686-w64-mingw32-objdump}
if [ $# -eq 0 ]; then
  echo "usage: check-dlls.sh DLL..." >&2
  exit 2
fi

expected_exports=$'Finalize\nInfo\nInit\nOptions\nScan'
allowed_imports='^(KERNEL32|WS2_32|WSOCK32|IPHLPAPI|USER32|msvcrt)\.dll$'
# A plug-in module is C++ over the C runtime: a DLL this large, or one that
# still holds the C++ exception runtime, has let the C++ library back in.
most_bytes=$((48 * 1024))
# The SNMP plug-ins share one lean core: growth there is growth six times.
snmp_most_bytes=46080
snmp_plugins='^agent(label|clock|name|place|contact|oid)\.dll$'
cxx_runtime='(__gxx_personality|__cxa_|_Unwind_|std::terminate|__gnu_cxx|St9exception)'
# The Windows DLLs each plug-in imports from, in sorted order.
declare -A plugin_imports=(
  [agentlabel.dll]=$'KERNEL32.dll\nUSER32.dll\nWS2_32.dll\nmsvcrt.dll'
  [agentclock.dll]=$'KERNEL32.dll\nUSER32.dll\nWS2_32.dll\nmsvcrt.dll'
  [agentname.dll]=$'KERNEL32.dll\nUSER32.dll\nWS2_32.dll\nmsvcrt.dll'
  [agentplace.dll]=$'KERNEL32.dll\nUSER32.dll\nWS2_32.dll\nmsvcrt.dll'
  [agentcontact.dll]=$'KERNEL32.dll\nUSER32.dll\nWS2_32.dll\nmsvcrt.dll'
  [agentoid.dll]=$'KERNEL32.dll\nUSER32.dll\nWS2_32.dll\nmsvcrt.dll'
  [dnsnames.dll]=$'KERNEL32.dll\nUSER32.dll\nWS2_32.dll\nmsvcrt.dll'
  [linkaddr.dll]=$'IPHLPAPI.DLL\nKERNEL32.dll\nUSER32.dll\nmsvcrt.dll'
)
status=0

for dll in "$@"; do
  if [ ! -f "$dll" ]; then
    echo "FAIL $dll: no such file"
    status=1
    continue
  fi
  headers=$("$objdump" -p "$dll")
  problems=()

  grep -q 'file format pei-i386' <<<"$headers" || problems+=("not a pei-i386 image")
  grep -Eq '^Magic[[:space:]]+010b[[:space:]]+\(PE32\)' <<<"$headers" ||
    problems+=("not PE32 (magic $(awk '/^Magic/ {print $2; exit}' <<<"$headers"))")
  sed -n '/^Characteristics/,/^$/p' <<<"$headers" | grep -Eq '^[[:space:]]+DLL$' ||
    problems+=("not marked as a DLL")

  # The export name table: lines "[   n] Name" after "[Ordinal/Name Pointer] Table".
  exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p;/\[Name Pointer\/Ordinal\] Table/,/^$/p' <<<"$headers" |
            sed -nE 's/^[[:space:]]*\[[[:space:]]*[0-9]+\][[:space:]]+([^[:space:]]+)$/\1/p' | sort -u)
  [ "$exports" = "$expected_exports" ] ||
    problems+=("exports are {$(tr '\n' ' ' <<<"$exports")}, not {Finalize Info Init Options Scan}")

  imports=$(sed -nE 's/^[[:space:]]*DLL Name: (.*)$/\1/p' <<<"$headers" | sort -u)
  [ -n "$imports" ] || problems+=("no import table found")
  while read -r imported; do
    [ -z "$imported" ] && continue
    grep -Eiq "$allowed_imports" <<<"$imported" || problems+=("imports the non-system $imported")
  done <<<"$imports"

  name=$(basename "$dll")
  if [ -n "${plugin_imports[$name]:-}" ] && [ "$imports" != "${plugin_imports[$name]}" ]; then
    problems+=("imports {$(tr '\n' ' ' <<<"$imports")}, not {$(tr '\n' ' ' <<<"${plugin_imports[$name]}")}")
  fi
  bytes=$(stat -c %s "$dll")
  bound=$most_bytes
  grep -Eq "$snmp_plugins" <<<"$name" && bound=$snmp_most_bytes
  [ "$bytes" -le "$bound" ] || problems+=("$bytes bytes, more than $bound")
  if strings -a "$dll" | grep -Eq "$cxx_runtime"; then
    problems+=("carries the C++ runtime ($(strings -a "$dll" | grep -Eo "$cxx_runtime" | sort -u | tr '\n' ' '))")
  fi

  if [ ${#problems[@]} -eq 0 ]; then
    echo "PASS $(basename "$dll"): PE32 i386, $bytes bytes, exports $(tr '\n' ' ' <<<"$exports")| imports $(tr '\n' ' ' <<<"$imports")"
  else
    status=1
    for problem in "${problems[@]}"; do echo "FAIL $(basename "$dll"): $problem"; done
  fi
done
exit $status
