#!/usr/bin/env bash
# Fails unless the pure codec library needs nothing from outside itself but a
# few C runtime routines (memory and string copies) and the instrumentation
# of a sanitizer build: no socket, resolver, clock, window or platform step.
#   check_codec_alone.sh libprobe_codec.a
set -euo pipefail
archive=$1
allowed='^(memcpy|memmove|memset|memcmp|memchr|strlen|snprintf|_GLOBAL_OFFSET_TABLE_|__stack_chk_fail|__(asan|ubsan|tsan|sanitizer|sancov)_.*)$'
defined=$(nm "$archive" | awk 'NF == 3 && $2 ~ /[TWVRBDC]/ {print $3}' | sort -u)
needed=$(nm "$archive" | awk '$1 == "U" {print $2}' | sort -u | comm -23 - <(echo "$defined"))
outside=$(grep -Ev "$allowed" <<<"$needed" || true)
if [ -n "$outside" ]; then
  echo "FAIL $(basename "$archive") needs symbols from outside the codec:"
  echo "$outside"
  exit 1
fi
echo "ok   $(basename "$archive") needs only: $(tr '\n' ' ' <<<"$needed")"
