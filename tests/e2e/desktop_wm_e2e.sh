#!/usr/bin/env bash
# The menu under a real window manager (openbox), as a user meets it: after start-up one
# window of the program is on the screen, the main window, which carries the task-bar
# entry (in the window manager's client list, not left out of the task bar) and the class
# quorvel of the desktop entry. The keyboard: Tab shows a focus mark on the first button,
# Return activates the focused button, Escape goes back. Under the toolkit's scale factors
# 1.25 and 1.75 no seam crosses the button frames.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# Room for the window at 1.75 times its 640 x 480 pixels.
export E2E_XVFB_SCREEN=1280x1024x24
e2e_setup
command -v openbox >/dev/null || { echo "SKIP: openbox is not installed" >&2; exit 77; }
PYTHON=/usr/bin/python3
[[ -x $PYTHON ]] || PYTHON=python3

openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
E2E_SERVICE_PIDS+=("$!")
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
e2e_wait_until 30 wm_running || { e2e_log "openbox did not start"; exit 1; }

# The client windows the window manager lists, one id a line.
clients() { xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# //p' | tr ',' '\n' | tr -d ' '; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# The program's client windows on the screen.
program_windows() {
  local id
  for id in $(clients); do
    xprop -id "$id" WM_CLASS 2>/dev/null | grep -q '"quorvel"' && viewable "$id" && echo "$id"
  done
}
# The main window: the program's client of at least the window's designed width.
find_main() {
  local id
  for id in $(program_windows); do
    (($(xwininfo -id "$id" | awk '/^ +Width:/ {print $2}') >= 400)) && { echo "$id"; return 0; }
  done
  return 1
}
# Starts the program with the environment given and waits until its window has settled.
start_menu() {
  env "$@" QUORVEL_DRIVE_D="$E2E_DISC" "$E2E_DISC/Qv32" >"$E2E_TMP/app.log" 2>&1 &
  E2E_APP_PID=$!
  local deadline=$(($(e2e_now) + 60))
  E2E_MAIN=""
  until E2E_MAIN=$(find_main); do
    (($(e2e_now) < deadline)) && e2e_app_running || { e2e_log "no main window"; return 1; }
    sleep 0.1
  done
  read -r E2E_MAIN_X E2E_MAIN_Y E2E_MAIN_W E2E_MAIN_H < <(xwininfo -id "$E2E_MAIN" | awk '
    /Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    /^ +Width:/ {w = $2} /^ +Height:/ {h = $2} END {print x, y, w, h}')
  e2e_wait_stable
}

# ---------------------------------------------------------------- one window, the entry
start_menu || exit 1
sleep 0.5 # anything else the program maps would be listed by now
e2e_check "one window of the program is on the screen" test "$(program_windows | wc -l)" -eq 1
e2e_check "it is the main window" test "$(program_windows)" == "$E2E_MAIN"
e2e_check "the main window is in the client list" bash -c "xprop -root _NET_CLIENT_LIST | grep -q $E2E_MAIN"
e2e_check "the main window is in the task bar" \
  bash -c "! xprop -id $E2E_MAIN _NET_WM_STATE | grep -q SKIP_TASKBAR"
e2e_check "its class is quorvel" \
  bash -c "xprop -id $E2E_MAIN WM_CLASS | grep -q '= \"quorvel\", \"quorvel\"'"
e2e_check "the main window lies on the screen" \
  test "$E2E_MAIN_X" -ge 0 -a "$E2E_MAIN_Y" -ge 0 -a $((E2E_MAIN_X + E2E_MAIN_W)) -le 1280

# ---------------------------------------------------------------- the keyboard
# The area of a user button's face (k = 0 the lowest) where its focus mark lies.
face_area() {
  local x y
  read -r x y < <(e2e_user_button_centre "$1")
  e2e_window_area_checksum $((x - 80)) $((y - 12)) 160 24
}
# The graphics frame, which shows each screen's own pictures.
pictures() { e2e_window_area_checksum 10 10 300 300; }
timeout 10 xdotool windowfocus --sync "$E2E_MAIN" 2>/dev/null
e2e_rest_pointer
first_screen=$(pictures)
install_plain=$(face_area 4)
tour_plain=$(face_area 3)
xdotool key Tab
sleep 0.3
e2e_check "Tab marks the first button (Install)" test "$(face_area 4)" != "$install_plain"
xdotool key Down
sleep 0.3
e2e_check "Down moves the mark to the next button" \
  test "$(face_area 4)" == "$install_plain" -a "$(face_area 3)" != "$tour_plain"
xdotool key Return
sleep 0.5
e2e_wait_stable
e2e_check "Return on Take the tour shows the tour screen" test "$(pictures)" != "$first_screen"
xdotool key Escape
sleep 0.5
e2e_wait_stable
e2e_check "Escape goes back to the first screen" test "$(pictures)" == "$first_screen"
e2e_stop_app

# ---------------------------------------------------------------- fractional scales
for scale in 1.25 1.75; do
  start_menu QT_SCALE_FACTOR=$scale || exit 1
  e2e_rest_pointer
  xwd -id "$E2E_MAIN" -silent | convert xwd:- -depth 8 "rgb:$E2E_TMP/scaled.rgb"
  # The button frames: the right 47 % of the window.
  e2e_check "no seam at scale $scale" "$PYTHON" "$E2E_SOURCE_DIR/tests/e2e/seams.py" \
    "$E2E_TMP/scaled.rgb" "$E2E_MAIN_W" "$E2E_MAIN_H" $((E2E_MAIN_W * 53 / 100)) 0 \
    "$E2E_MAIN_W" "$E2E_MAIN_H"
  e2e_check "the window is $scale times its size" \
    test "$E2E_MAIN_W" -eq "$(awk -v s="$scale" 'BEGIN {print int(640 * s + 0.5)}')"
  e2e_stop_app
done
e2e_finish
