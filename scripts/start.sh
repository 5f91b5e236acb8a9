#!/usr/bin/env bash
# Lays out the start directory from res/ and starts PROGRAM (run.sh's last step) there, with the
# rest of the arguments; without a display on a virtual X display of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/env.sh
program="$1"
shift
start="${OLVY_START_DIR:-$ROOT/build/start}"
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
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
  exec "$program" "$@"
fi

# Ctrl+C and a closed terminal reach the whole foreground group. The display lives in a session
# of its own, so the signal reaches the program, which closes and keeps unsaved work aside on the
# display it still has; this script passes on what reaches it alone (a hang-up reaches only a
# session's first process), waits for the program and ends the display after it.
work="$(mktemp -d)"
xvfb=""
program_pid=""
signalled=""
# The processes of this user on this run's display: the program, the one a language change starts
# as the program ends, detached from this script, and what they started. Their environment names
# this run's own authority file, which no other process has.
programs() {
  local file pid
  for file in $(grep -lsxzF "XAUTHORITY=$auth" /proc/[0-9]*/environ); do
    pid="${file#/proc/}"
    pid="${pid%/environ}"
    [ -O "/proc/$pid" ] && echo "$pid"
  done
  return 0
}
stop_display() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    # Gone, and its display number free, before this script ends.
    for _ in $(seq 50); do
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop_display EXIT
# Passed on as SIGTERM whatever came: a program only just started has not taken the signals over
# yet, and this shell's `&` starts it with SIGINT ignored.
pass_on() {
  signalled=1
  local pid parent all
  all=" $(echo $program_pid) "
  for pid in $program_pid; do
    [[ "$told" == *" $pid "* ]] && continue
    # What a program started is the program's to end (the one this script started is its own).
    if [ "$pid" != "$started" ]; then
      parent="$(ps -o ppid= -p "$pid" 2>/dev/null || true)"
      [ -n "$parent" ] && [[ "$all" == *" $((parent)) "* ]] && continue
    fi
    told+=" $pid "
    kill -TERM "$pid" 2>/dev/null || true
  done
}
told=""
started=""
for sig in HUP INT TERM; do
  trap pass_on "$sig"
done
auth="$work/Xauthority"
display=""
for ((n = 99; n < 199; n++)); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  : >"$auth"
  xauth -q -f "$auth" add ":$n" . "$(mcookie)"
  : >"$work/ready"
  setsid Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -auth "$auth" -displayfd 3 \
    3>"$work/ready" </dev/null >>"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$work/ready" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  if [ -s "$work/ready" ]; then
    display=":$n"
    break
  fi
  # Taken meanwhile, or it could not start: the next number.
  kill -KILL "$xvfb" 2>/dev/null || true
  xvfb=""
done
if [ -z "$display" ]; then
  echo "run: no virtual X display could be started:" >&2
  cat "$work/xvfb.log" >&2 || true
  exit 1
fi
[ -n "$signalled" ] && exit 1
echo "run: no display found; started a virtual X display (Xvfb $display)"
DISPLAY="$display" XAUTHORITY="$auth" bash -c 'echo "run: the program runs with PID $$ on a virtual display; nothing is shown."
echo "run: stop it with: kill $$   (or Ctrl+C here); it closes normally and keeps its settings."
exec "$0" "$@"' "$program" "$@" &
program_pid=$!
started="$program_pid"
# A signal that came before the program's PID was known is passed on now.
[ -z "$signalled" ] || pass_on
# Looked for rather than waited on: a signal that cuts a wait short can leave the shell waiting for
# a program that ended meanwhile. Once it is gone, its own status is at hand.
while kill -0 "$program_pid" 2>/dev/null; do
  sleep 0.1 || true
done
status=0
wait "$program_pid" || status=$?
# A program started again for a language change has the display; it lives until they all end.
# Ctrl+C reaches this script's own children too: a look it cuts short is taken again.
running() {
  until program_pid="$(programs)"; do :; done
  [ -n "$program_pid" ]
}
while running; do
  [ -z "$signalled" ] || pass_on
  sleep 0.2 || true
done
exit "$status"
