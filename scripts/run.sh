#!/usr/bin/env bash
# Set-up, build, lay out the start directory from res/ and start the program.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/env.sh
bash scripts/setup.sh
bash scripts/build.sh main olvy
start="${OLVY_START_DIR:-$ROOT/build/start}"
mkdir -p "$start"
# Shipped files are copied only where missing: the start directory keeps the user's settings.
cp -rn "$ROOT/res/." "$start/"
cd "$start"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display found; starting on a virtual X display (xvfb-run)"
  exec xvfb-run -a "$ROOT/build/olvy" "$@"
fi
exec "$ROOT/build/olvy" "$@"
