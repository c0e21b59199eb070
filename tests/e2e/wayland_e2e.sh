#!/usr/bin/env bash
# The menu in a Wayland session, with a headless compositor (weston) started by the test and
# the private X server standing for XWayland: the menu shows its window on X11, where it is
# placed and the window waits can see windows. The tour of the demo disc replaced by a
# launcher of a native Wayland program (weston-simple-shm), whose window no X search sees:
# the wait lasts until that program has ended, then the closing message shows. Escape on
# the wait dialog asks "Stop waiting?"; Yes brings the menu back while the program goes on,
# with no closing message. With only the Wayland display the menu runs there; without any
# display the program says so in one line.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup
for need in weston weston-simple-shm; do
  command -v "$need" >/dev/null || { echo "SKIP: $need is not installed" >&2; exit 77; }
done

weston --backend=headless-backend.so --socket=quorvel-test --idle-time=0 \
  >"$E2E_TMP/weston.log" 2>&1 &
E2E_SERVICE_PIDS+=("$!")
socket_ready() { [[ -S $XDG_RUNTIME_DIR/quorvel-test ]]; }
e2e_wait_until 30 socket_ready || { e2e_log "weston did not start"; exit 1; }
export WAYLAND_DISPLAY=quorvel-test XDG_SESSION_TYPE=wayland

# The tour: a launcher that starts the Wayland program and ends at once. The program
# writes its process id to tour.pid and runs for the seconds in tour-seconds.
tour=$(find "$E2E_DISC/" -maxdepth 1 -iname tour.sh)
[[ -n $tour ]] || { e2e_log "the disc has no TOUR.SH"; exit 1; }
rm -f "$tour"
cat >"$tour" <<EOF
#!/bin/sh
sh -c 'echo \$\$ >"\$1.tmp"; mv "\$1.tmp" "\$1"; exec timeout "\$(cat "\$2")" weston-simple-shm' \\
  sh '$E2E_TMP/tour.pid' '$E2E_TMP/tour-seconds' >'$E2E_TMP/tour.log' 2>&1 &
exit 0
EOF
chmod 0444 "$tour"
echo 3 >"$E2E_TMP/tour-seconds"

message_box() { e2e_windows | awk '$6 == "Kestrane" && $7 == "CDROM" && NF == 7 {print $1; exit}'; }
some_box() { [[ -n $(message_box) ]]; }
box_or_end() { some_box || ! e2e_app_running; }
wait_dialog() { e2e_windows | e2e_wait_dialog; }
dialog_up() { [[ -n $(wait_dialog) ]]; }
# Running: there, and not a process that has ended and waits to be reaped.
tour_running() {
  local state
  [[ -s $E2E_TMP/tour.pid ]] || return 1
  state=$(ps -o stat= -p "$(cat "$E2E_TMP/tour.pid")" 2>/dev/null) && [[ $state != Z* ]]
}
tour_ended() { ! tour_running; }

e2e_start_app || exit 1
e2e_check "in a Wayland session the menu's window is on X11" test -n "$E2E_MAIN"
e2e_check "its class is quorvel" bash -c "xprop -id $E2E_MAIN WM_CLASS | grep -q quorvel"
e2e_go_to 3            # Take the tour
e2e_click_user_button 2 # Start the tour
e2e_wait_until 30 test -s "$E2E_TMP/tour.pid"
e2e_check "the Wayland program starts" test -s "$E2E_TMP/tour.pid"
sleep 1
e2e_check "while it runs the wait goes on" test -z "$(message_box)"
e2e_check "the wait dialog is up" dialog_up
e2e_wait_until 30 box_or_end
box=$(message_box)
e2e_check "the closing message shows" test -n "$box"
e2e_check "... once the program has ended" tour_ended
e2e_check "weston took the program's window" bash -c "! grep -qi 'error\|failed' '$E2E_TMP/tour.log'"
[[ -n $box ]] && e2e_answer_box "$box"

# The way out: a program that would run for a minute.
echo 60 >"$E2E_TMP/tour-seconds"
rm -f "$E2E_TMP/tour.pid"
e2e_rest_pointer
e2e_click_user_button 2
e2e_wait_until 30 test -s "$E2E_TMP/tour.pid"
e2e_wait_until 30 dialog_up
dialog=$(wait_dialog)
e2e_check "the wait dialog is up for the long program" test -n "$dialog"
timeout 10 xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool key Escape
e2e_wait_until 10 some_box
question=$(message_box)
e2e_check "Escape asks whether to stop waiting" test -n "$question"
if [[ -n $question ]]; then
  e2e_window_settled "$question"
  e2e_answer_box "$question" Return # Yes, the default
fi
dialog_gone() { ! dialog_up; }
e2e_wait_until 10 dialog_gone
e2e_check "Yes ends the wait: the dialog goes" dialog_gone
sleep 0.5
e2e_check "no closing message follows" test -z "$(message_box)"
e2e_check "the program goes on" tour_running
# The menu takes clicks again: Start screen (the lowest button) leads back.
before=$(e2e_checksum)
e2e_go_to 0
e2e_check "the menu takes clicks again" test "$(e2e_checksum)" != "$before"
e2e_stop_app
kill "$(cat "$E2E_TMP/tour.pid")" 2>/dev/null

# Only the Wayland display: the menu runs there, in a native Wayland window.
env -u DISPLAY QUORVEL_DRIVE_D="$E2E_DISC" "$E2E_DISC/Qv32" >"$E2E_TMP/app.log" 2>&1 &
E2E_APP_PID=$!
sleep 4
e2e_check "with only a Wayland display the menu runs" e2e_app_running
e2e_stop_app

# No display at all: one line and status 1, where the toolkit would abort.
env -u DISPLAY WAYLAND_DISPLAY=no-such-display QUORVEL_DRIVE_D="$E2E_DISC" \
  timeout 60 "$E2E_DISC/Qv32" >"$E2E_TMP/none.log" 2>&1
status=$?
e2e_check "without a usable display the status is 1" test "$status" -eq 1
e2e_check "... with the program's own line" grep -qx 'Qv32: no display could be opened: DISPLAY is not set, and the Wayland display "no-such-display" cannot be used' "$E2E_TMP/none.log"
e2e_finish
