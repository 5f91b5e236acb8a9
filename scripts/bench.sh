#!/usr/bin/env bash
# Builds and runs every benchmark in bench/, then repeats the ratios of the program's paths to
# their floors (start-up, save + load, link frames).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/env.sh
bash scripts/setup.sh
bash scripts/build.sh main
# The start-up benchmark starts the program in a start directory of its own, laid out from res/.
start="$(mktemp -d)"
trap 'rm -rf "$start"' EXIT
cp -a res/. "$start"
find "$start" -name .keep -delete
export OLVY_START_DIR="$start"
log="$start/bench.log"
for b in build/bench/*; do
  [ -x "$b" ] && [ -f "$b" ] || continue
  [ "$(basename "$b")" = bareframe ] && continue # started by startup_bench
  "$b" | tee -a "$log"
done
echo
echo "Program paths against their floors (median ratios; goal after 'goal'):"
grep '^RATIO ' "$log" | cut -d' ' -f2- || echo "  none printed"
