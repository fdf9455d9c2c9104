#!/usr/bin/env bash
# Fails unless each plug-in module's dynamic symbol table defines exactly the
# five exports, and the module needs neither the C++ library nor the shared
# unwinder (libstdc++.so, libgcc_s.so): a module is C++ over the C library.
set -euo pipefail
expected=$'Finalize\nInfo\nInit\nOptions\nScan'
status=0
for module in "$@"; do
  actual=$(nm -D --defined-only "$module" | awk '{print $3}' | sort)
  if [ "$actual" != "$expected" ]; then
    echo "FAIL $module exports:"; echo "$actual"; status=1
  else
    echo "ok   $module exports exactly Info Options Init Scan Finalize"
  fi
  needed=$(readelf -d "$module" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]$/\1/p' | tr '\n' ' ')
  if grep -Eq 'libstdc\+\+|libgcc_s' <<<"$needed"; then
    echo "FAIL $module needs the C++ runtime: $needed"; status=1
  else
    echo "ok   $module needs only $needed"
  fi
done
exit $status
