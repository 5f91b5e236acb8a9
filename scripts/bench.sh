#!/usr/bin/env bash
# Builds and runs every benchmark in bench/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/env.sh
bash scripts/setup.sh
bash scripts/build.sh main
for b in build/bench/*; do
  [ -x "$b" ] && [ -f "$b" ] && "$b"
done
