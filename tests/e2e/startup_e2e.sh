#!/usr/bin/env bash
# Start-up and shutdown of the real program under a private X server: the main window,
# which carries the task-bar entry, with its window properties, a second start that shows nothing and
# leaves the first alone, closing the task-bar entry ending the program, and the wait dialog
# without a task-bar entry.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup
command -v xprop >/dev/null || { echo "SKIP: xprop is not installed" >&2; exit 77; }
CLOSE_TOOL=$E2E_BIN_DIR/x11_close_window
[[ -x $CLOSE_TOOL ]] || { echo "x11_close_window is not built" >&2; exit 1; }

skips_taskbar() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_SKIP_TASKBAR; }

e2e_start_app || exit 1
# The main window carries the task-bar entry: no other window of the program is mapped.
e2e_check "the main window is in the task bar" bash -c "! xprop -id $E2E_MAIN _NET_WM_STATE | grep -q SKIP_TASKBAR"
e2e_check "the main window's class is quorvel" \
  bash -c "xprop -id $E2E_MAIN WM_CLASS | grep -q '= \"quorvel\", \"quorvel\"'"
e2e_check "no other window of the program is mapped" test "$(e2e_windows | grep -c .)" -eq 1
# Created 7620 x 5070 twips centred on the 1024 x 768 screen; the layout keeps that corner.
e2e_check "the main window keeps the corner of its designed, centred place" \
  test "$E2E_MAIN_X $E2E_MAIN_Y" == "$(((1024 * 15 - 7620) / 2 / 15)) $(((768 * 15 - 5070) / 2 / 15))"
# Motif hints: flags, functions, decorations; decorations given (flag 2) and none asked for.
undecorated() {
  local hints flags _functions decorations
  hints=$(xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.*= //p' | tr -d ' ')
  IFS=, read -r flags _functions decorations _ <<<"$hints"
  [[ -n $flags ]] && (((flags & 2) && decorations == 0))
}
e2e_check "the main window has no frame" undecorated "$E2E_MAIN"

# A second start ends at once with status 0 and shows nothing.
before=$(e2e_windows | sort)
QUORVEL_DRIVE_D=$E2E_DISC timeout 60 "$E2E_DISC/Qv32" >"$E2E_TMP/second.log" 2>&1
second=$?
sleep 0.5
e2e_check "a second start ends with status 0" test "$second" -eq 0
e2e_check "a second start shows no window" test "$(e2e_windows | sort)" == "$before"
e2e_check "the first instance is still running" e2e_app_running

# Closing the task-bar entry (the main window) ends the program, leaving no window.
"$CLOSE_TOOL" "$E2E_MAIN"
if e2e_wait_app_exit 30; then
  e2e_check "closing the task-bar entry ends the program with status 0" test "$E2E_APP_STATUS" -eq 0
else
  e2e_check "closing the task-bar entry ends the program" false
fi
e2e_check "no window of the program is left" test -z "$(e2e_windows | grep -E 'Quorvel|Kestrane')"

# The wait dialog stays up while start-up reports an error: a disc whose language map names
# a configuration file that is missing.
rm -f "$E2E_DISC"/*.ini "$E2E_DISC"/english/*.ini "$E2E_DISC"/german/*.ini 2>/dev/null
QUORVEL_DRIVE_D=$E2E_DISC "$E2E_DISC/Qv32" >"$E2E_TMP/app.log" 2>&1 &
E2E_APP_PID=$!
wait_dialog=""
for ((i = 0; i < 100; i++)); do
  wait_dialog=$(e2e_windows | awk '$4 == 73 && $5 == 73 {print $1; exit}')
  message=$(e2e_windows | awk '$6 == "Kestrane" && $4 != 120 {print $1; exit}')
  [[ -n $wait_dialog && -n $message ]] && break
  e2e_app_running || break
  sleep 0.1
done
if [[ -n $wait_dialog ]]; then
  e2e_check "the wait dialog is left out of the task bar" skips_taskbar "$wait_dialog"
  e2e_check "the main window never appeared" test -z "$(e2e_main_window)"
  "$CLOSE_TOOL" "$message" # closing the box answers its single OK
  if e2e_wait_app_exit 30; then
    e2e_check "after the report the program ends with status 1" test "$E2E_APP_STATUS" -eq 1
  else
    e2e_check "after the report the program ends" false
  fi
else
  e2e_check "the wait dialog shows while start-up reports the missing configuration" false
fi
e2e_finish
