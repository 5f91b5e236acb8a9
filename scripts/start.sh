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
# session's first process), looks for the program's end and ends the display after it.
work="$(mktemp -d)"
xvfb=""
signalled=""
# The programs the display is kept for, each as PID:START (its start time, which tells it from a
# later process given the same PID): the one this script started, and each one it starts again for
# a language change. A program asks for that by writing its own PID to $restart as it ends: started
# by this script, the program started again is its child, in the terminal's process group (Ctrl+C
# and a hang-up reach it as they reach the first), and its status is the run's. Nothing else is
# followed or signalled, whatever its environment holds.
programs=""
restart="$work/restart"
# The programs that asked, each once.
asked=""
# The program started last, whose status the run ends with.
last=""
# Sets at to the start time of process $1 when it runs, is not a zombie and is this user's (by its
# user IDs: a process between two users' IDs shows as root's in /proc).
at=""
start_of() {
  local stat="" line="" real="" effective="" status=()
  at=""
  [[ "$1" =~ ^[1-9][0-9]*$ ]] || return 1
  # Read whole at once: a read a line at a time finds each line again at its place in the file as
  # it is by then, and a process in its exec (its name changes) shifts the lines under it.
  mapfile -t status 2>/dev/null <"/proc/$1/status" || return 1
  for line in "${status[@]}"; do
    [[ "$line" == Uid:* ]] || continue
    read -r _ real effective _ <<<"$line"
    break
  done
  [ -n "$real" ] && [ "$real" = "$UID" ] && [ "$effective" = "$EUID" ] || return 1
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  # After the name in parentheses: the state, then the start time as the 20th field.
  set -f -- ${stat##*) }
  set +f
  [ "$#" -ge 20 ] && [ "$1" != Z ] || return 1
  at="${20}"
}
# Whether the program $1 (PID:START) still runs.
runs() {
  start_of "${1%:*}" && [ "$at" = "${1#*:}" ]
}
# Starts the program again when one of this run's programs asked for it, once for each program:
# as the program starts itself again, without arguments. True when it did.
follow() {
  local pid="" one="" of=""
  # A line not yet whole is looked at again on the next look.
  [ -f "$restart" ] && read -r pid 2>/dev/null <"$restart" || return 1
  rm -f "$restart"
  [[ "$pid" =~ ^[1-9][0-9]*$ ]] || return 1
  for one in $programs; do
    [ "${one%:*}" = "$pid" ] && of="$one"
  done
  [ -n "$of" ] && [[ "$asked" != *" $of "* ]] || return 1
  asked+=" $of "
  if [ -n "$signalled" ]; then
    (echo "run: the program is not started again: this run was asked to end.") 2>/dev/null || true
    return 1
  fi
  run_program again
  # In a subshell, so that a terminal gone or a pipe closed ends no more than it.
  (echo "run: the program started again (a language change) runs with PID $last; stop it with:" \
    "kill $last   (or kill $$, this run, or Ctrl+C here).") 2>/dev/null || true
  return 0
}
# The display's server as PID:START once it runs, and its socket's file with what tells that file
# from a later one put under its name (device, inode, change time), once the server is ready.
server=""
socket=""
socket_id=""
socket_of() {
  stat -c '%d:%i:%z' "$1" 2>/dev/null || true
}
# Ends the display's server, and waits for its end: asked first, so that it removes its socket
# itself. One that has not gone 5 s later is killed, and the socket it leaves is removed where it is
# still the one it made (a server that took the number since made its own): a socket left would
# keep this number from every later run.
end_server() {
  [ -n "$xvfb" ] || return 0
  kill "$xvfb" 2>/dev/null || true
  for _ in $(seq 50); do
    [ -n "$server" ] && runs "$server" || break
    sleep 0.1
  done
  if [ -n "$server" ] && runs "$server"; then
    kill -KILL "$xvfb" 2>/dev/null || true
  fi
  wait "$xvfb" 2>/dev/null || true
  if [ -n "$socket_id" ] && [ "$(socket_of "$socket")" = "$socket_id" ]; then
    rm -f "$socket"
  fi
  xvfb=""
  server=""
  socket_id=""
}
stop_display() {
  end_server
  rm -rf "$work"
}
trap stop_display EXIT
# Ends the run as a process that status stands for ends: 128 + N as signal N, where N is a
# termination signal, so that whoever waits for the run sees it ended by that signal (a shell's
# loop around the run stops at Ctrl+C, as it does for a program that Ctrl+C ends).
end_as() {
  local status="$1" sig=""
  case "$status" in
    HUP | INT | TERM) sig="$status" status=$((128 + $(kill -l "$status"))) ;;
    129) sig=HUP ;;
    130) sig=INT ;;
    143) sig=TERM ;;
  esac
  if [ -n "$sig" ]; then
    stop_display
    trap - EXIT HUP INT TERM
    kill -s "$sig" $$
  fi
  # A signal ignored since this shell started cannot end it: the status says it.
  exit "$status"
}
# Passed on as SIGTERM whatever came, once to each program: a program only just started has not
# taken the signals over yet, and this shell's `&` starts it with SIGINT ignored. What a program
# started is the program's to end. The run ends as the first signal that reached it.
pass_on() {
  [ -n "$signalled" ] || signalled="$1"
  local one
  for one in $programs; do
    [[ "$told" == *" $one "* ]] && continue
    runs "$one" || continue
    told+=" $one "
    kill -TERM "${one%:*}" 2>/dev/null || true
  done
}
told=""
for sig in HUP INT TERM; do
  trap "pass_on $sig" "$sig"
done
auth="$work/Xauthority"
display=""
for ((n = 99; n < 199; n++)); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  : >"$auth"
  xauth -q -f "$auth" add ":$n" . "$(mcookie)"
  : >"$work/ready"
  # -noreset: the display outlives its last client's leaving, as the program that starts itself
  # again for a language change leaves while the new one connects.
  setsid Xvfb ":$n" -screen 0 1280x1024x24 -noreset -nolisten tcp -auth "$auth" -displayfd 3 \
    3>"$work/ready" </dev/null >>"$work/xvfb.log" 2>&1 &
  xvfb=$!
  start_of "$xvfb" && server="$xvfb:$at"
  socket="/tmp/.X11-unix/X$n"
  # A server that cannot take the number ends by itself; one still starting on a busy machine (it
  # compiles its keymap first) is given 30 s.
  for _ in $(seq 300); do
    [ -s "$work/ready" ] && break
    [ -n "$server" ] && runs "$server" || break
    sleep 0.1
  done
  if [ -s "$work/ready" ]; then
    socket_id="$(socket_of "$socket")"
    display=":$n"
    break
  fi
  # Taken meanwhile, or it could not start: the next number.
  end_server
done
if [ -z "$display" ]; then
  echo "run: no virtual X display could be started:" >&2
  cat "$work/xvfb.log" >&2 || true
  exit 1
fi
[ -z "$signalled" ] || end_as "$signalled"
echo "run: no display found; started a virtual X display (Xvfb $display)"
# Starts the program on the display, the first time with the run's arguments; last is its PID.
run_program() {
  local first="$1"
  shift
  env DISPLAY="$display" XAUTHORITY="$auth" OLVY_RESTART_REQUEST_FILE="$restart" \
    bash -c '[ "$1" = again ] || {
echo "run: the program runs with PID $$ on a virtual display; nothing is shown."
echo "run: stop it with: kill $$   (or kill $2, this run, or Ctrl+C here); it closes normally and keeps its settings."
}
shift 2
exec "$0" "$@"' "$program" "$first" "$$" "$@" &
  last=$!
  start_of "$last" && programs+=" $last:$at"
}
run_program first "$@"
# A signal that came before the program's PID was known is passed on now.
[ -z "$signalled" ] || pass_on "$signalled"
# Looked for rather than waited on: a signal that cuts a wait short can leave the shell waiting for
# a program that ended meanwhile. A program asks to be started again before it ends, so the ask is
# looked for after the programs were found ended, before the display could end.
while :; do
  left=""
  for one in $programs; do
    runs "$one" && left+=" $one"
  done
  follow && continue
  [ -n "$left" ] || break
  [ -z "$signalled" ] || pass_on "$signalled"
  sleep 0.1 || true
done
status=0
wait "$last" || status=$?
# Ended by a signal, the run ends as that signal; else as the program it started last ended.
end_as "${signalled:-$status}"
