#!/usr/bin/env bash
# Set-up, build, lay out the start directory from res/ and start the program (scripts/start.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/env.sh
bash scripts/setup.sh
bash scripts/build.sh main olvy
# As root, install the rule that lets the logged-in user reach a radio's SCSI-generic node.
if [ "$(id -u)" = 0 ]; then
  if [ -d /etc/udev/rules.d ]; then
    install -m 644 "$ROOT/res/udev/70-olvy-radio.rules" /etc/udev/rules.d/ &&
      { udevadm control --reload && udevadm trigger --subsystem-match=scsi_generic; } 2>/dev/null || true
  else
    echo "run: /etc/udev/rules.d is missing (no udev): the rule that lets the logged-in user reach a radio is not installed"
  fi
fi
exec bash "$ROOT/scripts/start.sh" "$ROOT/build/olvy" "$@"
