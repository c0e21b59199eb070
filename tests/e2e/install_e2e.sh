#!/usr/bin/env bash
# The installation on the demo disc, clicked as a user would. Typical installation copies
# the semaphore template into the Windows directory and runs the disc's installer (a script
# without its run bit) under the wait dialog; meanwhile the main window takes no click; once
# the installer has cleared its copy the dialog closes, no copy is left and the menu is as it
# was. Restart the computer asks first (a two-line question): No changes nothing, and a
# restart that logind refuses is reported while the menu goes on. In the German menu the
# simulated failure is reported with the installer's path, and a restart that logind accepts
# ends the menu at once. The system bus is a private one with a stand-in for logind on it.
# At the end the program has left no zombie and nothing of the test is still running.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup
command -v xmessage >/dev/null || { echo "SKIP: xmessage is not installed" >&2; exit 77; }
command -v dbus-daemon >/dev/null || { echo "SKIP: dbus-daemon is not installed" >&2; exit 77; }
command -v fc-match >/dev/null || { echo "SKIP: fc-match is not installed" >&2; exit 77; }
# The toolkit's own look: no desktop's theme chooses the message boxes' font.
unset XDG_CURRENT_DESKTOP QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_FONT_DPI
export DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_TMP/no-session-bus

# The disc as the program sees it (links resolved) and the Windows directory it uses.
DISC=$(realpath "$E2E_DISC")
WINDIR=$XDG_STATE_HOME/quorvel/windows
SETUP_TITLE="Quorvel Studio 7 Setup"
e2e_check "SETUP\\SETUP.SH is on the disc without run bits" e2e_no_run_bits "$DISC/SETUP/SETUP.SH"

# Message boxes on the screen, as "id title": the disc's title, or the program's own on a
# window smaller than the main window. The task-bar entry lies off the screen.
message_box() {
  awk '$2 >= 0 && $6 == "Kestrane" && $7 == "CDROM" && NF == 7 {print $1, "Kestrane CDROM"; exit}
       $2 >= 0 && $6 == "Quorvel" && NF == 6 && $4 < 400 {print $1, "Quorvel"; exit}'
}
some_box() { [[ -n $(e2e_windows | message_box) ]]; }

# Whether the point (x y on the screen) lies on the main window and on no window above it.
point_free() {
  e2e_windows | awk -v x="$1" -v y="$2" -v main="$E2E_MAIN" '
    x >= $2 && x < $2 + $4 && y >= $3 && y < $3 + $5 { if ($1 == main) on = 1; else covered = 1 }
    END { exit !(on && !covered) }'
}

# ---------------------------------------------------------------- what a box says
# The lines of text of a box, read from its pixels: "LEFT RIGHT" for each run of rows that
# hold dark pixels, top to bottom, above the row of buttons (which starts with the first row
# holding a dark stretch of 20 pixels or more, a button's border; no glyph is that long).
box_lines() {
  xwd -id "$1" -silent | convert xwd:- -colorspace Gray -depth 8 txt:- | awk '
    NR == 1 { next }
    { split($1, p, /[,:]/); x = p[1] + 0; y = p[2] + 0; v = $NF; gsub(/[^0-9]/, "", v)
      if (y != row) { row = y; stretch = 0 }
      if (v + 0 < 100) {
        dark[y] = 1
        if (!(y in lo) || x < lo[y]) lo[y] = x
        if (x > hi[y]) hi[y] = x
        if (++stretch >= 20 && buttons == "") buttons = y
      } else stretch = 0
      if (y > last) last = y }
    END {
      if (buttons == "") buttons = last + 1
      for (y = 0; y < buttons; y++) {
        if (y in dark) {
          if (!band) { band = 1; n++; l[n] = lo[y]; r[n] = hi[y] }
          if (lo[y] < l[n]) l[n] = lo[y]
          if (hi[y] > r[n]) r[n] = hi[y]
        } else band = 0 }
      for (i = 1; i <= n; i++) print l[i], r[i] }'
}
# The width in pixels of the dark part of a text as the toolkit draws it in message boxes:
# its default font (the one fontconfig gives for "Sans Serif") at 9 points and 96 dots per
# inch.
BOX_FONT=$(fc-match -f '%{file}' 'Sans Serif')
text_width() {
  convert -font "$BOX_FONT" -pointsize 9 -density 96 label:"$1" -colorspace Gray \
    -threshold 39% -trim -format '%w' info:
}
# Whether a measured width matches the width of the text, allowing for the toolkit's own
# hinting: 4 % and 3 pixels either way.
width_matches() {
  local measured=$1 expected
  expected=$(text_width "$2")
  ((measured * 100 >= expected * 96 - 300 && measured * 100 <= expected * 104 + 300))
}
# Whether the box holds the texts given, one a line, each as wide as the line it is drawn on.
box_lines_are() {
  local lines i=0 w
  lines=$(box_lines "$1")
  shift
  (($(grep -c . <<<"$lines") == $#)) ||
    { e2e_log "the box has $(grep -c . <<<"$lines") line(s), not $#"; return 1; }
  while read -r left right; do
    w=$((right - left + 1))
    i=$((i + 1))
    width_matches "$w" "${!i}" || { e2e_log "line $i is $w pixels wide: not '${!i}'"; return 1; }
  done <<<"$lines"
}
# Whether the box holds the one text given, wrapped on as many lines as it needs: the lines'
# widths and a blank between each two add up to the width of the text.
box_text_is() {
  local total=0 lines=0 blank left right
  while read -r left right; do
    [[ -n $left ]] || continue
    total=$((total + right - left + 1))
    lines=$((lines + 1))
  done < <(box_lines "$1")
  ((lines > 0)) || return 1
  # A blank's advance: the width of "x x" less that of "xx".
  blank=$(($(text_width "x x") - $(text_width "xx")))
  width_matches $((total + (lines - 1) * blank)) "$2" ||
    { e2e_log "the box's text is $total pixels wide on $lines line(s): not '$2'"; return 1; }
}

# Waits up to 30 seconds for a message box other than the one given; prints "id title".
wait_box() {
  local deadline=$(($(e2e_now) + 30)) found
  while (($(e2e_now) < deadline)); do
    found=$(e2e_windows | message_box)
    if [[ -n $found && ${found%% *} != "${1:-}" ]]; then
      e2e_window_settled "${found%% *}"
      echo "$found"
      return 0
    fi
    e2e_app_running || return 1
    sleep 0.1
  done
  return 1
}


# ---------------------------------------------------------------- the installer
# How many copies of the disc's installer are running.
installers() {
  ps -eo args= | S="$DISC/SETUP/SETUP.SH" awk 'index($0, ENVIRON["S"]) {n++} END {print n + 0}'
}
copies_made() {
  [[ -f $WINDIR/KesSetup.ini && -f $WINDIR/ZTSetup.ini ]] &&
    cmp -s "$WINDIR/KesSetup.ini" "$DISC/SETUP/SETUP.INI" &&
    cmp -s "$WINDIR/ZTSetup.ini" "$DISC/SETUP/SETUP.INI"
}
# No copy and no file of the installer's: the folder is empty, or not made yet.
windows_directory_empty() { [[ -z $(ls -A "$WINDIR" 2>/dev/null) ]]; }

no_setup_window() { [[ -z $(e2e_windows | e2e_window_named "$SETUP_TITLE") ]]; }

# Clicks an installation button and follows the installation until the wait dialog closes
# or a message box appears. While the dialog and the installer's window are up, checks the
# copies and clicks Back and Typical installation, which must do nothing. Sets INSTALL_BOX
# to the box ("id title"), if one came.
run_installation() {
  local button=$1 what=$2 deadline windows dialog setup seen_dialog=0 both=0
  local copies=0 clicked=0 clicked_during=0 most=0 n
  INSTALL_BOX=""
  e2e_check "$what: the Windows directory holds no copy beforehand" windows_directory_empty
  e2e_click_user_button "$button"
  deadline=$(($(e2e_now) + 60))
  while (($(e2e_now) < deadline)); do
    windows=$(e2e_windows)
    dialog=$(e2e_wait_dialog <<<"$windows")
    setup=$(e2e_window_named "$SETUP_TITLE" <<<"$windows")
    INSTALL_BOX=$(message_box <<<"$windows")
    n=$(installers)
    ((n > most)) && most=$n
    [[ -n $dialog ]] && seen_dialog=1
    if [[ -n $dialog && -n $setup ]] && ((!both)); then
      both=1
      copies_made && copies=1
    fi
    if ((both && !clicked)) && [[ -n $CLICKS_WHILE_INSTALLING ]]; then
      clicked=1
      local back_x back_y top_x top_y free=1
      read -r back_x back_y < <(e2e_control_button_centre 1)
      read -r top_x top_y < <(e2e_user_button_centre 4)
      point_free $((E2E_MAIN_X + back_x)) $((E2E_MAIN_Y + back_y)) || free=0
      point_free $((E2E_MAIN_X + top_x)) $((E2E_MAIN_Y + top_y)) || free=0
      e2e_check "$what: Back and Typical installation are not covered by another window" \
        test "$free" -eq 1
      e2e_click "$back_x" "$back_y"
      e2e_click "$top_x" "$top_y"
      [[ -n $(e2e_windows | e2e_wait_dialog) ]] && clicked_during=1
      continue
    fi
    [[ -n $INSTALL_BOX ]] && break
    ((seen_dialog)) && [[ -z $dialog ]] && break
    e2e_app_running || break
    sleep 0.1
  done
  e2e_check "$what: the wait dialog appears" test "$seen_dialog" -eq 1
  e2e_check "$what: the installer's window appears under the wait dialog" test "$both" -eq 1
  e2e_check "$what: meanwhile the Windows directory holds both copies of SETUP.INI" \
    test "$copies" -eq 1
  if [[ -n $CLICKS_WHILE_INSTALLING ]]; then
    e2e_check "$what: the clicks were made while the wait dialog was up" \
      test "$clicked_during" -eq 1
    e2e_check "$what: a click on Typical installation meanwhile starts no second installer" \
      test "$most" -eq 1
  fi
  # The installer's window and the dialog go within moments of each other, and a listing
  # looks at one window after another: the end is awaited, not taken from that listing.
  e2e_wait_until 10 no_setup_window
  e2e_check "$what: the installer's window has gone by the end" no_setup_window
}

# ---------------------------------------------------------------- what is left
# The disc's installer runs from the test folder; its window is titled SETUP_TITLE.
check_nothing_left() {
  e2e_check_nothing_left "$1" "$SETUP_TITLE" "installer or installer's window"
}
calls_are() { [[ $(cat "$1" 2>/dev/null) == "$2" ]]; }

# ---------------------------------------------------------------- the English menu
# A private system bus whose logind refuses to restart.
e2e_start_system_bus || exit 1
CALLS_EN=$E2E_TMP/login1-en.calls
e2e_start_login1 "$CALLS_EN" --refuse org.freedesktop.DBus.Error.AccessDenied || exit 1
e2e_start_app || exit 1
e2e_rest_pointer
# Install is the top button of the first screen. The Install screen's buttons from the
# bottom: Register online, Restart the computer, Simulate a failure, Custom installation,
# Typical installation.
e2e_go_to 4
install_screen=$(e2e_checksum)
e2e_screenshot "$E2E_TMP/shots/install-en.png"

CLICKS_WHILE_INSTALLING=1
run_installation 4 "Typical installation"
CLICKS_WHILE_INSTALLING=""
e2e_check "the wait dialog closes without a message" test -z "$INSTALL_BOX"
e2e_wait_until 2 some_box
e2e_check "no message follows" test -z "$(e2e_windows | message_box)"
e2e_wait_until 10 windows_directory_empty
e2e_check "no semaphore copy is left in the Windows directory" windows_directory_empty
e2e_check "the program is still running" e2e_app_running
e2e_rest_pointer
e2e_check "the menu shows the Install screen as before: the clicks meanwhile did nothing" \
  test "$(e2e_checksum)" == "$install_screen"

# Restart the computer, answered No with the Escape key: nothing is asked of logind.
e2e_click_user_button 1
box=$(wait_box)
e2e_check "Restart the computer asks first" test -n "$box"
if [[ -n $box ]]; then
  e2e_screenshot "$E2E_TMP/shots/restart-question-en.png" "${box%% *}"
  e2e_check "the question has the disc's title" test "${box#* }" == "Kestrane CDROM"
  e2e_check "the question has two lines (CRLF is a line break)" box_lines_are "${box%% *}" \
    "A restart finishes the installation." "Do you want to restart your computer now?"
  e2e_answer_box "${box%% *}" Escape
  e2e_check "Escape (No) closes the question" e2e_box_gone "${box%% *}"
fi
e2e_wait_until 2 some_box
e2e_check "after No nothing more is shown" test -z "$(e2e_windows | message_box)"
e2e_check "after No logind was not asked" calls_are "$CALLS_EN" ""
e2e_check "after No the menu goes on" e2e_app_running

# Restart the computer, answered Yes with Return: logind refuses, the menu says so and goes
# on.
e2e_click_user_button 1
question=$(wait_box)
e2e_check "Restart the computer asks again" test -n "$question"
refusal=""
if [[ -n $question ]]; then
  e2e_answer_box "${question%% *}" Return
  refusal=$(wait_box "${question%% *}")
fi
e2e_check "a refused restart is reported" test -n "$refusal"
e2e_check "logind was asked to restart, with the desktop allowed to ask for a password" \
  calls_are "$CALLS_EN" $'CanReboot\nReboot(true) interactive-authorization'
if [[ -n $refusal ]]; then
  e2e_screenshot "$E2E_TMP/shots/restart-refused-en.png" "${refusal%% *}"
  e2e_check "the report has the disc's title" test "${refusal#* }" == "Kestrane CDROM"
  e2e_check "the report says: Unable to reboot. Changes will not take effect ..." \
    box_text_is "${refusal%% *}" \
    "Unable to reboot. Changes will not take effect until the system is restarted."
  e2e_answer_box "${refusal%% *}" Return
  e2e_check "Return closes the report" e2e_box_gone "${refusal%% *}"
fi
e2e_wait_until 2 some_box
e2e_check "no other message follows" test -z "$(e2e_windows | message_box)"
e2e_check "after the refusal the menu goes on" e2e_app_running
e2e_rest_pointer
e2e_check "... on the Install screen" test "$(e2e_checksum)" == "$install_screen"
check_nothing_left English

read -r exit_x exit_y < <(e2e_control_button_centre 3)
e2e_click "$exit_x" "$exit_y"
e2e_wait_app_exit 30
e2e_check "Exit ends the English menu with status 0" test "${E2E_APP_STATUS:-}" = 0

# ---------------------------------------------------------------- the German menu
# Another private bus, whose logind accepts the restart (and restarts nothing).
e2e_start_system_bus || exit 1
CALLS_DE=$E2E_TMP/login1-de.calls
e2e_start_login1 "$CALLS_DE" || exit 1
export QUORVEL_SYSTEM_LOCALE=de_DE
e2e_start_app || exit 1
e2e_rest_pointer
e2e_go_to 4
install_screen=$(e2e_checksum)
e2e_screenshot "$E2E_TMP/shots/install-de.png"

# Fehler simulieren: the installer writes Error into its copy.
run_installation 2 "Fehler simulieren"
failure=$INSTALL_BOX
e2e_check "a failed installation is reported" test -n "$failure"
if [[ -n $failure ]]; then
  e2e_screenshot "$E2E_TMP/shots/install-failed-de.png" "${failure%% *}"
  e2e_check "the report has the program's own title" test "${failure#* }" == "Quorvel"
  e2e_check "the report says: Unable to install SETUP\\SETUP.SH." \
    box_lines_are "${failure%% *}" 'Unable to install SETUP\SETUP.SH.'
  e2e_answer_box "${failure%% *}" Return
  e2e_check "Return closes the report" e2e_box_gone "${failure%% *}"
fi
dialog_gone() { [[ -z $(e2e_windows | e2e_wait_dialog) ]]; }
e2e_wait_until 30 dialog_gone
e2e_check "then the wait dialog closes" dialog_gone
e2e_wait_until 2 some_box
e2e_check "no other message follows" test -z "$(e2e_windows | message_box)"
e2e_wait_until 10 windows_directory_empty
e2e_check "no semaphore copy is left after the failure" windows_directory_empty
e2e_rest_pointer
e2e_check "the menu shows the Install screen as before" test "$(e2e_checksum)" == "$install_screen"
check_nothing_left German

# Computer neu starten, answered Yes: logind accepts, and the menu ends at once.
e2e_click_user_button 1
question=$(wait_box)
e2e_check "Computer neu starten asks first" test -n "$question"
if [[ -n $question ]]; then
  e2e_check "the German question has two lines" box_lines_are "${question%% *}" \
    "Ein Neustart schließt die Installation ab." \
    "Möchten Sie Ihren Computer jetzt neu starten?"
  e2e_answer_box "${question%% *}" Return
fi
e2e_wait_app_exit 30
e2e_check "an accepted restart ends the menu at once, with status 0" \
  test "${E2E_APP_STATUS:-}" = 0
e2e_check "logind was asked to restart" \
  calls_are "$CALLS_DE" $'CanReboot\nReboot(true) interactive-authorization'
e2e_check "no window of the program is left" \
  test -z "$(e2e_windows | awk '$2 >= 0 && ($6 == "Quorvel" || $6 == "Kestrane" || $6 == "quorvel")')"
check_nothing_left "After the restart"

e2e_finish
