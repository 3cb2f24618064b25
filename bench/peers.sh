#!/usr/bin/env bash
# The widget beside its peers in one run on a private Xvfb + openbox: CPU while animating
# (gifview), the X server's CPU in the same rounds, exec to mapped (xclock) and PSS (conky,
# xclock), each with its ratio and target. Installs the peers from the bench list of
# scripts/install-deps; builds the release binary unless DESKWATCH_BIN names one.
# Usage: bench/peers.sh [round seconds, default 40] [rounds, default 2] [warm-up, default 5]
#                      [starts of each program, default 5]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps --bench
if [ -z "${DESKWATCH_BIN:-}" ]; then
  ./scripts/build release deskwatch >/dev/null
  export DESKWATCH_BIN="$PWD/build/release/src/app/deskwatch"
fi
exec python3 bench/side_by_side.py "${1:-40}" "${2:-2}" "${3:-5}" "${4:-5}"
