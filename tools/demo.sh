#!/usr/bin/env bash
# The main job: installs what is missing, builds, brings the lab up, scans its
# subnet with every plug-in module from the lab's scanning side, prints the
# table and a verdict line against the lab's expected hosts, and takes the lab
# down again (also on failure or Ctrl-C). As root.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -ne 0 ]; then
  echo "demo.sh: run as root: it installs packages and builds network namespaces" >&2
  exit 1
fi

bash tools/install-deps.sh native
cmake --preset default >/dev/null
# scanhost and the modules it loads; the tests are test-all.sh's to build.
cmake --build --preset default --target scanhost

# A lab name of its own (1-10 letters or digits), so that a lab another user
# or run called "demo" is left alone.
lab=demo$(( $$ % 1000000 ))
table=$(mktemp)
trap 'lab/labctl down "$lab" >/dev/null 2>&1 || true; rm -f "$table"' EXIT
echo "==== bringing the lab up (198.18.0.0/24, see lab/README.md)"
lab/labctl up "$lab" >/dev/null

echo "==== scanhost 198.18.0.0/24 from the lab's scanning side (one 10 s wait)"
# Only the hosts that answered ARP are listed (by default every address
# where some column answered). Cells are kept whole for the verdict.
lab/labctl exec "$lab" -- build/default/scanhost/scanhost --only "ARP MAC" --max-width 0 \
  198.18.0.0/24 | tee "$table"

# What the scan saw against the lab's own table of hosts (lab/hosts.tsv);
# the demo fails when they differ.
bash lab/verdict.sh "$table"
