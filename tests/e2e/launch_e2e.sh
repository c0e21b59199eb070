#!/usr/bin/env bash
# The targets of the demo disc clicked as a user would, on a stand-in desktop whose browser,
# text viewer and PDF viewer are scripts that write down what they were given: Read me opens
# the text with the text viewer; the manual opens with the PDF viewer, and the menu takes no
# click until the viewer has ended; the web address goes to the browser as one argument; the
# tour (a script of the disc without its run bit) shows its window under the wait dialog and
# ends with a two-line message; the batch button runs both of its lines. The same for the
# German menu's tour and batch. At the end the program has left no zombie and nothing of the
# test is still running.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup
[[ -f /usr/share/mime/mime.cache ]] || { echo "SKIP: no shared MIME database" >&2; exit 77; }
command -v xmessage >/dev/null || { echo "SKIP: xmessage is not installed" >&2; exit 77; }

# ---------------------------------------------------------------- the stand-in desktop
# Desktop entries and defaults of our own, the system's MIME database only, no session bus.
# Each program writes a record rec/<name>.<pid> (its start time in nanoseconds, then one
# 'arg:' line per argument), stays while <name>.hold exists (30 seconds at most), and
# writes rec/<name>.<pid>.end as it ends.
REC=$E2E_TMP/rec
mkdir -p "$REC" "$E2E_TMP/bin" "$E2E_TMP/data/applications" "$E2E_TMP/system-data" \
  "$E2E_TMP/system-config"
ln -s /usr/share/mime "$E2E_TMP/system-data/mime"
defaults="[Default Applications]"$'\n'
stand_in() {
  local name=$1 type=$2 code=$3 program=$E2E_TMP/bin/$1
  cat >"$program" <<EOF
#!/bin/sh
rec='$REC/$name'.\$\$
{
  printf 'start:%s\n' "\$(date +%s%N)"
  printf 'toolkit-setting:%s\n' "\${QT_XCB_NO_MITSHM-none}"
  for a in "\$@"; do printf 'arg:%s\n' "\$a"; done
} >"\$rec.tmp"
mv "\$rec.tmp" "\$rec"
i=0
while [ -e '$E2E_TMP/$name.hold' ] && [ \$i -lt 600 ]; do sleep 0.05; i=\$((i + 1)); done
: >"\$rec.end"
EOF
  chmod +x "$program"
  printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s %s\nMimeType=%s;\n' \
    "$name" "$program" "$code" "$type" >"$E2E_TMP/data/applications/qv-$name.desktop"
  defaults+="$type=qv-$name.desktop"$'\n'
}
stand_in browser text/html %u
stand_in textview text/plain %f
stand_in pdfview application/pdf %f
printf '%s' "$defaults" >"$XDG_CONFIG_HOME/mimeapps.list"
export XDG_DATA_HOME=$E2E_TMP/data XDG_DATA_DIRS=$E2E_TMP/system-data
export XDG_CONFIG_DIRS=$E2E_TMP/system-config
export DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_TMP/no-bus GIO_USE_VFS=local
unset XDG_CURRENT_DESKTOP

# The records of a program started at or after the time given (nanoseconds), oldest first.
records() {
  local name=$1 since=${2:-0} file start
  for file in "$REC/$name".*; do
    [[ $file =~ \.[0-9]+$ ]] || continue
    start=$(sed -n 's/^start://p' "$file")
    ((start >= since)) && echo "$start $file"
  done | sort -n | cut -d' ' -f2-
}
has_record() { [[ -n $(records "$@") ]]; }
no_record() { [[ -z $(records "$@") ]]; }
arguments() { sed -n 's/^arg://p' "$1"; }
# Whether the record shows exactly one argument, the one given.
got() { [[ -n $1 && $(arguments "$1") == "$2" ]]; }
ended() { [[ -e $1.end ]]; }
# Whether a process has gone, zombie included. The menu takes input again as soon as it has
# reaped the PDF viewer, its child, that it waits for.
reaped() { ! kill -0 "$1" 2>/dev/null; }
# Waits until the program of a record has ended and has been reaped.
wait_done() {
  e2e_wait_until 30 ended "$1"
  e2e_wait_until 30 reaped "${1##*.}"
}
now_ns() { date +%s%N; }

# The disc as the program sees it: the folder standing in for drive D:, links resolved.
DISC=$(realpath "$E2E_DISC")
e2e_check "TOUR.SH is on the disc without run bits" e2e_no_run_bits "$DISC/TOUR.SH"
e2e_check "RUNDGANG.SH is on the disc without run bits" e2e_no_run_bits "$DISC/RUNDGANG.SH"

# Message boxes carry the disc's title; the task-bar entry of that title lies off the screen.
message_box() { awk '$6 == "Kestrane" && $7 == "CDROM" && NF == 7 && $2 >= 0 {print $1; exit}'; }

# The text lines of a window, as the right end (in pixels) of each run of rows that hold
# dark pixels, top to bottom, looking only at the left 70 % of the window, where a message
# box's text lies and its button does not.
text_line_ends() {
  xwd -id "$1" -silent | convert xwd:- -colorspace Gray -depth 8 txt:- | awk '
    NR == 1 { split($5, size, ","); limit = size[1] * 7 / 10; next }
    { split($1, p, /[,:]/); x = p[1] + 0; y = p[2] + 0; v = $NF; gsub(/[^0-9]/, "", v)
      if (x < limit && v + 0 < 100) { dark[y] = 1; if (x > end[y]) end[y] = x }
      if (y > last) last = y }
    END { for (y = 0; y <= last + 1; y++) {
      if (y in dark) { if (!band) { band = 1; e = 0 } if (end[y] > e) e = end[y] }
      else if (band) { print e; band = 0 } } }'
}




# The tour: the button starts the script with the wait dialog up; the script's window comes
# and goes under it; then the dialog goes and the closing message shows two lines.
check_tour() {
  local button=$1 title=$2 deadline seen_dialog=0 seen_tour=0 both=0 tour_gone=0 box=""
  local windows dialog tour
  e2e_click_user_button "$button"
  deadline=$(($(e2e_now) + 60))
  while (($(e2e_now) < deadline)); do
    # One listing for all three: the box is made only after the tour's window has gone.
    windows=$(e2e_windows)
    dialog=$(e2e_wait_dialog <<<"$windows")
    tour=$(e2e_window_named "$title" <<<"$windows")
    box=$(message_box <<<"$windows")
    [[ -n $dialog ]] && seen_dialog=1
    [[ -n $tour ]] && seen_tour=1
    [[ -n $dialog && -n $tour ]] && both=1
    ((seen_tour)) && [[ -z $tour ]] && tour_gone=1
    [[ -n $box ]] && break
    e2e_app_running || break
    sleep 0.1
  done
  e2e_check "$title: the wait dialog appears" test "$seen_dialog" -eq 1
  e2e_check "$title: the tour's window appears" test "$seen_tour" -eq 1
  e2e_check "$title: the wait dialog is up while the tour's window is" test "$both" -eq 1
  e2e_check "$title: the closing message appears" test -n "$box"
  [[ -n $box ]] || return
  e2e_check "$title: ... after the tour's window has gone" test "$tour_gone" -eq 1
  e2e_check "$title: ... after the wait dialog has closed" test -z "$dialog"
  e2e_window_settled "$box"
  e2e_screenshot "$E2E_TMP/shots/closing-$QUORVEL_SYSTEM_LOCALE.png" "$box" 2>/dev/null
  local -a ends
  mapfile -t ends < <(text_line_ends "$box")
  e2e_check "$title: the closing message has two lines (CRLF is a line break)" \
    test "${#ends[@]}" -eq 2
  # Taken as one line, the text would be wrapped with the break after "CRLF", and its
  # first line would be the longer one.
  ((${#ends[@]} == 2)) &&
    e2e_check "$title: the first line ends where its sentence does" \
      test "${ends[0]}" -lt "${ends[1]}"
  e2e_answer_box "$box"
  e2e_check "$title: Return closes the message" e2e_box_gone "$box"
}

# The batch: both of its lines run, the text viewer with the read-me, the PDF viewer with
# the manual.
check_batch() {
  local button=$1 text=$2 manual=$3 since r
  since=$(now_ns)
  e2e_click_user_button "$button"
  e2e_wait_until 30 has_record textview "$since"
  e2e_wait_until 30 has_record pdfview "$since"
  r=$(records textview "$since" | tail -n1)
  e2e_check "batch: the text viewer got $text" got "$r" "$DISC/$text"
  r=$(records pdfview "$since" | tail -n1)
  e2e_check "batch: the PDF viewer got $manual" got "$r" "$DISC/$manual"
  [[ -n $r ]] && wait_done "$r"
}

# ---------------------------------------------------------------- what is left
# The stand-ins and the disc's scripts run from the test folder; the tour shows a window.
check_nothing_left() {
  e2e_check_nothing_left "$1" 'Quorvel Studio 7 tour|Rundgang durch Quorvel Studio 7' \
    "stand-in program, script or tour window"
}

# ---------------------------------------------------------------- the English menu
e2e_start_app || exit 1
# The user buttons of the first screen from the bottom: Read me, User's manual, Extras,
# Take the tour, Install.
e2e_rest_pointer

# Read me: the text viewer gets the document's absolute path, and nothing else.
e2e_click_user_button 0
e2e_wait_until 30 has_record textview
first_text=$(records textview | head -n1)
e2e_check "Read me opens README.TXT with the text viewer" got "$first_text" "$DISC/README.TXT"

# The manual: the PDF viewer runs, held open, while a click on Read me does nothing; once
# the viewer has ended the menu takes clicks again.
touch "$E2E_TMP/pdfview.hold"
e2e_click_user_button 1
e2e_wait_until 30 has_record pdfview
viewer=$(records pdfview | head -n1)
e2e_check "the manual opens MANUAL.PDF with the PDF viewer" got "$viewer" "$DISC/MANUAL.PDF"
viewer_pid=${viewer##*.}
# A click that reached the menu would start the text viewer within milliseconds: two
# seconds without a start tell that the click did nothing.
while_viewer=$(now_ns)
e2e_click_user_button 0
e2e_wait_until 2 has_record textview "$while_viewer"
e2e_check "a click while the PDF viewer runs does nothing" no_record textview "$while_viewer"
viewer_running() { [[ -n $viewer ]] && ! ended "$viewer"; }
e2e_check "the PDF viewer is still running" viewer_running
rm -f "$E2E_TMP/pdfview.hold"
[[ -n $viewer ]] && e2e_wait_until 30 ended "$viewer"
e2e_check "the PDF viewer ends when let go" ended "$viewer"
e2e_wait_until 30 reaped "$viewer_pid"
e2e_check "the menu reaps the PDF viewer" reaped "$viewer_pid"
after_viewer=$(now_ns)
e2e_click_user_button 0
e2e_wait_until 30 has_record textview "$after_viewer"
e2e_check "after the viewer has ended, Read me opens the text again" \
  has_record textview "$after_viewer"
e2e_check "the click made while the viewer ran never took effect" \
  test "$(records textview | wc -l)" -eq 2

# The web address: the browser gets it exactly as written, as one argument.
read -r url_x url_y < <(e2e_url_button_centre)
e2e_click "$url_x" "$url_y"
e2e_wait_until 30 has_record browser
r=$(records browser | head -n1)
e2e_check "the web address goes to the browser as one argument" \
  got "$r" "https://www.example.com/"
# The painting setting the menu gives its toolkit while it connects is not passed on.
e2e_check "a started program does not inherit the menu's toolkit setting" \
  grep -qx 'toolkit-setting:none' "$r"

# The tour: Take the tour leads to its screen (Start screen, Install, Start the tour).
e2e_go_to 3
check_tour 2 "Quorvel Studio 7 tour"

# The batch: Start screen, Extras (Sample projects, Getting started, Back).
e2e_go_to 0
e2e_go_to 2
check_batch 1 README.TXT MANUAL.PDF
check_nothing_left English

read -r exit_x exit_y < <(e2e_control_button_centre 3)
e2e_click "$exit_x" "$exit_y"
e2e_wait_app_exit 30
e2e_check "Exit ends the English menu with status 0" test "${E2E_APP_STATUS:-}" = 0

# ---------------------------------------------------------------- the German menu
export QUORVEL_SYSTEM_LOCALE=de_DE
e2e_start_app || exit 1
e2e_rest_pointer
# Liesmich and Handbuch, the lowest two buttons as in English.
check_document() {
  local button=$1 program=$2 document=$3 since r
  since=$(now_ns)
  e2e_click_user_button "$button"
  e2e_wait_until 30 has_record "$program" "$since"
  r=$(records "$program" "$since" | head -n1)
  e2e_check "the button opens $document with $program" got "$r" "$DISC/$document"
  # The menu waits for the PDF viewer, its child; the text viewer is none of its own.
  [[ $program == pdfview && -n $r ]] && wait_done "$r"
}
check_document 0 textview LIESMICH.TXT
check_document 1 pdfview HANDBUCH.PDF
e2e_go_to 3
check_tour 2 "Rundgang durch Quorvel Studio 7"
e2e_go_to 0
e2e_go_to 2
check_batch 1 LIESMICH.TXT HANDBUCH.PDF
check_nothing_left German

e2e_finish
