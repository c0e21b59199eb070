#!/usr/bin/env bash
# The preview of the demo disc against the running menu: each screen's picture, drawn
# without a display, equals pixel for pixel a screenshot of the menu under Xvfb showing that
# screen, reached the way the preview reaches it (depth first through the SCREEN buttons:
# Main, Extras, back to Main, Tour, Install from Tour, then Help). The pressed look of a
# button and the rollover look of the web link equal the window's pixels while the pointer
# does that.
# The storyboard page refers to the pictures by relative names and needs no network.
#
# After each click the pointer leaves the window at once, so that the tip pane keeps the
# global tip text the screen was shown with, as in the preview.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup

preview=$E2E_TMP/preview
# A display is named, but the preview must not use it.
DISPLAY=:no-such-display QUORVEL_DRIVE_D=$E2E_DISC "$E2E_DISC/Qv32" --preview "$preview" \
  --lang USENGLISH "$E2E_DISC" >"$E2E_TMP/preview.log" 2>&1
status=$?
e2e_check "the preview ends with status 0" test "$status" -eq 0
e2e_check "the preview says nothing" test ! -s "$E2E_TMP/preview.log"
"$E2E_DISC/Qv32" --preview "$E2E_TMP/klingon" --lang KLINGON "$E2E_DISC" 2>"$E2E_TMP/klingon.log"
status=$?
e2e_check "an unknown language key ends the preview with status 2" test "$status" -eq 2
e2e_check "and says which key" grep -q "KLINGON" "$E2E_TMP/klingon.log"
page=$preview/index.html
e2e_check "the storyboard page is written" test -s "$page"
e2e_check "the page uses no script" bash -c "! grep -qi '<script' '$page'"
e2e_check "the page fetches nothing from the network" \
  bash -c "! grep -Eqi '(src|href)=\"(https?:)?//' '$page'"
# Every picture the page shows is a file beside it.
missing=0
while read -r name; do
  [[ -f $preview/$name ]] || { e2e_log "missing picture $name"; missing=1; }
done < <(grep -o 'src="[^"]*"' "$page" | sed 's/^src="//; s/"$//')
e2e_check "every picture of the page is in the output folder" test "$missing" -eq 0

# The pixels that differ between a screenshot and a picture of the preview ("size" when
# their sizes differ).
differing_pixels() {
  local shot=$1 picture=$2
  if [[ $(identify -format '%wx%h' "$shot") != "$(identify -format '%wx%h' "$picture")" ]]; then
    echo size
    return
  fi
  # compare writes the count on its error output.
  compare -metric AE "$shot" "$picture" null: 2>&1
}

# Moves the pointer off the window, where no window of the program lies.
pointer_away() {
  xdotool mousemove 0 0
  sleep 0.3
  e2e_wait_stable
}

same_as_preview() {
  local what=$1 name=$2 shot=$E2E_TMP/shots/$2
  e2e_screenshot "$shot"
  local diff
  diff=$(differing_pixels "$shot" "$preview/$name")
  [[ $diff == 0 ]] && return 0
  e2e_log "$what: $diff pixels differ from $name"
  compare "$shot" "$preview/$name" "$E2E_TMP/shots/diff-$name" 2>/dev/null
  return 1
}

# Whether the window area of the picture's size around (x, y), the centre of a button,
# shows the picture: the face may lie a pixel or two off the computed centre.
area_shows() {
  local x=$1 y=$2 picture=$3 shot=$4 w h dx dy crop
  read -r w h < <(identify -format '%w %h\n' "$picture")
  crop=$E2E_TMP/shots/crop.png
  for dy in 0 -1 1 -2 2; do
    for dx in 0 -1 1 -2 2; do
      convert "$shot" -crop "${w}x${h}+$((x - w / 2 + dx))+$((y - h / 2 + dy))" +repage "$crop"
      [[ $(differing_pixels "$crop" "$picture") == 0 ]] && return 0
    done
  done
  return 1
}

xdotool mousemove 0 0
e2e_start_app || exit 1
pointer_away
e2e_check "the first screen equals its preview" same_as_preview "Main" english-qv-main.png

e2e_click_user_button 2
pointer_away
e2e_check "Extras equals its preview" same_as_preview "Extras" english-extras-extras.png

read -r back_x back_y < <(e2e_control_button_centre 1)
e2e_click "$back_x" "$back_y"
pointer_away
e2e_check "the first screen again, after Back, equals its preview" \
  same_as_preview "Main after Back" english-qv-main.png

e2e_click_user_button 3
pointer_away
e2e_check "Tour equals its preview" same_as_preview "Tour" english-qv-tour.png

e2e_click_user_button 1
pointer_away
e2e_check "Install, reached from Tour, equals its preview" \
  same_as_preview "Install" english-qv-install.png

# The pressed look of Help, held down; its release shows the Help screen.
read -r x y < <(e2e_control_button_centre 2)
e2e_move "$x" "$y"
xdotool mousedown 1
sleep 0.3
e2e_screenshot "$E2E_TMP/shots/pressed.png"
xdotool mouseup 1
pointer_away
e2e_check "a held button shows its pressed picture" \
  area_shows "$x" "$y" "$preview/english-qv-install-help-pressed.png" "$E2E_TMP/shots/pressed.png"
e2e_check "Help, released, shows the Help screen, equal to its preview" \
  same_as_preview "Help" english-qv-help.png

read -r x y < <(e2e_url_button_centre)
# Two moves: coming from outside, the window sees the first as the pointer entering only.
e2e_move $((x - 2)) "$y"
sleep 0.1
e2e_move "$x" "$y"
sleep 0.3
e2e_screenshot "$E2E_TMP/shots/rollover.png"
pointer_away
e2e_check "the web link under the pointer shows its rollover picture" \
  area_shows "$x" "$y" "$preview/english-qv-install-url-rollover.png" \
  "$E2E_TMP/shots/rollover.png"

e2e_finish
