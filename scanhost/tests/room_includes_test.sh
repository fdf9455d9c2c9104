#!/usr/bin/env bash
# The build's check of scanhost's folder order: the tree as it is passes; a
# file that includes a folder after its own, or util/ that includes any
# scanhost folder, is refused with the file named.
#   room_includes_test.sh SOURCE_DIR ROOMS
set -uo pipefail
source_dir=$1 rooms=$2
checker=$source_dir/cmake/check_room_includes.cmake

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

check() { cmake -DROOT="$1" "-DROOMS=$rooms" -P "$checker" 2>&1; }

check "$source_dir" >/dev/null || fail "the tree itself is refused: $(check "$source_dir")"

# tree NAME FILE INCLUDED: a scratch tree whose FILE includes INCLUDED.
tree() {
  mkdir -p "$scratch/$1/$(dirname "$2")"
  printf '#include "%s"\n' "$3" >"$scratch/$1/$2"
  echo "$scratch/$1"
}

# name | file | included | refused?
while IFS='|' read -r name file included refused; do
  root=$(tree "$name" "$file" "$included")
  if output=$(check "$root"); then
    [ "$refused" = no ] || fail "$name: $file including $included was let through"
  else
    [ "$refused" = yes ] || fail "$name: refused: $output"
    grep -qF "$file" <<<"$output" || fail "$name: the refusal does not name $file: $output"
  fi
done <<'CASES'
backwards|scanhost/targets/address_set.cpp|scanhost/output/row_writer.h|yes
backwards by one|scanhost/output/table_writer.cpp|scanhost/compare/old_scan.h|yes
forwards|scanhost/compare/old_scan.cpp|scanhost/targets/address_set.h|no
own folder|scanhost/discovery/sweep_loop.cpp|scanhost/discovery/sweep_tally.h|no
util below|util/diagnostics.cpp|scanhost/modules/plugin_set.h|yes
libraries below|scanhost/targets/host_resolver.cpp|reverse_dns/reverse_dns_names.h|no
CASES

echo "$([ "$failures" -eq 0 ] && echo passed || echo "$failures failed")"
[ "$failures" -eq 0 ]
