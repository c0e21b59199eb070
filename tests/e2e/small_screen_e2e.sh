#!/usr/bin/env bash
# A window larger than the screen, under a window manager (openbox): the menu at 1.25 times
# its size (800 x 600 pixels) on a 640 x 480 screen is shown smaller, all of it on the
# screen, and Exit, at its bottom right, can be clicked. The toolkit's scale factor 0.8
# draws the whole menu, nothing left black.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
export E2E_XVFB_SCREEN=640x480x24
e2e_setup
command -v openbox >/dev/null || { echo "SKIP: openbox is not installed" >&2; exit 77; }
openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
E2E_SERVICE_PIDS+=("$!")
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
e2e_wait_until 30 wm_running || { e2e_log "openbox did not start"; exit 1; }

# The main window as the window manager lists it: "id x y width height".
main_client() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# //p' | tr -d ','); do
    xprop -id "$id" WM_CLASS 2>/dev/null | grep -q '"quorvel"' || continue
    xwininfo -id "$id" | awk -v id="$id" '/Absolute upper-left X/ {x = $4}
      /Absolute upper-left Y/ {y = $4} /^ +Width:/ {w = $2} /^ +Height:/ {h = $2}
      /Map State: IsViewable/ {v = 1} END {if (v && w >= 300) print id, x, y, w, h}'
  done | head -n1
}
start_menu() {
  env "$@" QUORVEL_DRIVE_D="$E2E_DISC" "$E2E_DISC/Qv32" >"$E2E_TMP/app.log" 2>&1 &
  E2E_APP_PID=$!
  local found="" deadline=$(($(e2e_now) + 60))
  until found=$(main_client) && [[ -n $found ]]; do
    (($(e2e_now) < deadline)) && e2e_app_running || { e2e_log "no main window"; return 1; }
    sleep 0.1
  done
  read -r E2E_MAIN E2E_MAIN_X E2E_MAIN_Y E2E_MAIN_W E2E_MAIN_H <<<"$found"
  e2e_wait_stable
}

start_menu QT_SCALE_FACTOR=1.25 || exit 1
e2e_log "main window at $E2E_MAIN_X,$E2E_MAIN_Y, $E2E_MAIN_W x $E2E_MAIN_H"
e2e_check "the window lies on the screen" \
  test "$E2E_MAIN_X" -ge 0 -a "$E2E_MAIN_Y" -ge 0 -a $((E2E_MAIN_X + E2E_MAIN_W)) -le 640 -a \
  $((E2E_MAIN_Y + E2E_MAIN_H)) -le 480
e2e_check "it is shown smaller, to fit" test "$E2E_MAIN_H" -eq 480 -a "$E2E_MAIN_W" -eq 640
e2e_screenshot "$E2E_TMP/shots/fitted.png"
read -r x y < <(e2e_control_button_centre 3)
e2e_click "$x" "$y"
if e2e_wait_app_exit 30; then
  e2e_check "Exit, at the bottom right, ends the program" test "$E2E_APP_STATUS" -eq 0
else
  e2e_check "Exit, at the bottom right, ends the program" false
fi

# Below 1: every pixel of the window is drawn (the screen behind it is black).
start_menu QT_SCALE_FACTOR=0.8 || exit 1
black=$(xwd -id "$E2E_MAIN" -silent | convert xwd:- -fill white +opaque black -format '%[fx:mean]' info:)
e2e_log "share of the window not black: $black"
e2e_check "at scale 0.8 the whole window is drawn" awk -v m="$black" 'BEGIN {exit !(m > 0.99)}'
e2e_check "at scale 0.8 the window is 0.8 times its size" test "$E2E_MAIN_W" -eq 512 -a "$E2E_MAIN_H" -eq 384
e2e_finish
