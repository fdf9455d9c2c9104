#!/usr/bin/env bash
# Fails unless each plug-in module's dynamic symbol table defines exactly the
# five exports, and the module needs nothing but the C library and, for
# SNMPv3's crypto, libcrypto: no C++ library, no shared unwinder. The
# sanitizer builds link their runtimes into every module; those may stand.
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
  unexpected=$(tr ' ' '\n' <<<"$needed" | grep -Ev '^(libc\.so\.6|libcrypto\.so\.3|lib(a|ub|t)san\.so\.[0-9]+|)$' || true)
  if [ -n "$unexpected" ]; then
    echo "FAIL $module needs more than libc and libcrypto: $needed"; status=1
  else
    echo "ok   $module needs only $needed"
  fi
done
exit $status
