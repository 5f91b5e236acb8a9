#!/usr/bin/env bash
# Set-up, build, lay out the start directory from res/ and start the program.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/env.sh
bash scripts/setup.sh
bash scripts/build.sh main olvy
start="${OLVY_START_DIR:-$ROOT/build/start}"
# As root, install the rule that lets the logged-in user reach a radio's SCSI-generic node.
if [ "$(id -u)" = 0 ]; then
  if [ -d /etc/udev/rules.d ]; then
    install -m 644 "$ROOT/res/udev/70-olvy-radio.rules" /etc/udev/rules.d/ &&
      { udevadm control --reload && udevadm trigger --subsystem-match=scsi_generic; } 2>/dev/null || true
  else
    echo "run: /etc/udev/rules.d is missing (no udev): the rule that lets the logged-in user reach a radio is not installed"
  fi
fi
mkdir -p "$start"
# Shipped files are refreshed on every start, so an update's texts arrive. The user's settings,
# system.ini and module.ini, are copied only when the start directory has none (in any case).
while IFS= read -r -d '' from; do
  rel="${from#"$ROOT/res/"}"
  case "$rel" in
    system.ini | module.ini)
      [ -n "$(find "$start" -maxdepth 1 -iname "$rel" -print -quit)" ] && continue ;;
  esac
  mkdir -p "$(dirname "$start/$rel")"
  cp -f "$from" "$start/$rel"
done < <(find "$ROOT/res" -type f ! -name .keep -print0)
cd "$start"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run: no display found; starting on a virtual X display (xvfb-run)"
  # The inner shell reports its own PID, which the program keeps when it replaces the shell.
  exec xvfb-run -a bash -c 'echo "run: the program runs with PID $$ on a virtual display; nothing is shown."
echo "run: stop it with: kill $$   (or Ctrl+C here); it closes normally and keeps its settings."
exec "$0" "$@"' "$ROOT/build/olvy" "$@"
fi
exec "$ROOT/build/olvy" "$@"
