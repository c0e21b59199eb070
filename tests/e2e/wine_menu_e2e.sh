#!/usr/bin/env bash
# The Windows menu (Qv32.exe of the windows build) on the demo disc under wine, driven with
# the pointer: its main window has the Linux build's size and place, and the parts of it
# without text (pictures, button faces and bevels, the text box's frame) have the Linux
# build's pixels; a SCREEN button and Back navigate; an APPWAIT of a Windows test program
# waits for its window by its class name and title; an RWINSTALL of a Windows test installer
# finds its semaphore copy in the Windows directory, clears InstallShared through the
# profile functions, and the wait dialog closes; Exit ends the program. Wine runs in a prefix
# of the test's own, ended with `wineserver -k`, so no wine process is left behind. The log
# gives the time to the first paint of both builds.
#
# QV_BIN_DIR is the Linux build's bin folder, QV_WINDOWS_BIN_DIR the windows build's, which
# holds Qv32.exe, bitshim.dll and the test programs wine_e2e_window.exe and
# wine_e2e_setup.exe; QV_WINDOWS_MENU_DIR, when set, names another folder of Qv32.exe and
# bitshim.dll to test. The test is skipped while Qv32.exe has no window layer.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/wine_lib.sh"
wine_require wine_e2e_window.exe wine_e2e_setup.exe
[[ -x $E2E_BIN_DIR/Qv32 ]] ||
  { echo "SKIP: $E2E_BIN_DIR/Qv32 is missing (build the default preset first)" >&2; exit 77; }
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed" >&2; exit 77; }
e2e_setup
wine_setup || exit 1

# ---------------------------------------------------------------- the disc
# The demo disc with the Windows menu and the Windows test programs beside the Linux ones;
# the tour and the typical installation run those (the demo's own are Linux scripts).
cp "$WIN_MENU/Qv32.exe" "$WIN_MENU/bitshim.dll" "$E2E_DISC/"
cp "$WIN_BIN/wine_e2e_window.exe" "$E2E_DISC/WINTOUR.EXE"
cp "$WIN_BIN/wine_e2e_setup.exe" "$E2E_DISC/SETUP/WINSETUP.EXE"
TOUR_CLASS=WineE2ETour
TOUR_TITLE="Quorvel Studio 7 tour"
config=$E2E_DISC/english/qv.ini
chmod u+w "$config"
# The tour starts itself again and ends at once; its window stays for four seconds, so that
# only the window search by class and title keeps the wait dialog up.
sed -i -e "s/^Target=APPWAIT, TOUR.SH, , \([^,]*\), Xmessage, $TOUR_TITLE,/Target=APPWAIT, WINTOUR.EXE \/DETACH $TOUR_CLASS 4 $TOUR_TITLE, , \1, $TOUR_CLASS, $TOUR_TITLE,/" \
  -e 's/^Target=RWINSTALL, SETUP\\SETUP.SH, , /Target=RWINSTALL, SETUP\\WINSETUP.EXE, , /' "$config"
grep -q "^Target=APPWAIT, WINTOUR.EXE" "$config" && grep -q '^Target=RWINSTALL, SETUP\\WINSETUP.EXE' "$config" ||
  { e2e_log "the demo's tour or installation is not where this test expects them"; exit 1; }
# The installer's record, by its Windows name (drive Z: is the root folder).
RECORD=$E2E_TMP/setup-record.txt
export WINE_E2E_RECORD="Z:${RECORD//\//\\}"

# Milliseconds since the epoch, for the time to the first paint.
now_ms() { date +%s%3N; }
# Waits until the main window has shown the same pixels for two seconds (wine draws the
# window's background well before its pictures and buttons) and prints when it last
# changed, in milliseconds since the epoch.
wait_painted() {
  local last="" sum changed deadline=$(($(e2e_now) + 120))
  while (($(e2e_now) < deadline)); do
    sum=$(e2e_checksum)
    if [[ $sum != "$last" ]]; then
      last=$sum
      changed=$(now_ms)
    elif (($(now_ms) - changed >= 2000)); then
      echo "$changed"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# ---------------------------------------------------------------- the Linux build's look
# Timed as the Windows build is below: from the start to the last change of its pixels (the
# wait of e2e_start_app for a settled window would count too).
started=$(now_ms)
env QUORVEL_DRIVE_D="$E2E_DISC" "$E2E_DISC/Qv32" >"$E2E_TMP/linux-app.log" 2>&1 &
E2E_APP_PID=$!
e2e_wait_main_window || exit 1
linux_ms=$(($(wait_painted) - started))
linux_geometry="$E2E_MAIN_X $E2E_MAIN_Y $E2E_MAIN_W $E2E_MAIN_H"
e2e_rest_pointer
e2e_screenshot "$E2E_TMP/shots/linux.ppm"
e2e_stop_app
e2e_wait_until 30 test -z "$(e2e_main_window)"

# ---------------------------------------------------------------- the Windows build
started=$(now_ms)
wine_start_menu "$E2E_DISC"
e2e_wait_main_window 120 || exit 1
windows_ms=$(($(wait_painted) - started))
e2e_log "first paint: Linux build ${linux_ms} ms, Windows build under wine ${windows_ms} ms"
e2e_check "the main window has the Linux build's place and size ($linux_geometry)" \
  test "$E2E_MAIN_X $E2E_MAIN_Y $E2E_MAIN_W $E2E_MAIN_H" == "$linux_geometry"
e2e_rest_pointer
e2e_screenshot "$E2E_TMP/shots/windows.ppm"

# The parts of the first screen without text, as "name x y width height [shift]" in the
# window: the pictures left of the text box and above the buttons, each user button's ends
# (face and bevel, beside its caption), each standard button's ends, and the text box's frame
# below its text. Found from the layout, as lib.sh finds the buttons. The user buttons are as
# wide as their widest caption, measured in the system's font (GDI's hinted widths are not
# Qt's): their ends may lie a few pixels apart, and are compared where each build put them.
regions() {
  echo "pictures 0 0 $((E2E_MAIN_W * 53 / 100)) $((E2E_MAIN_H * 4 / 5))"
  echo "top 0 0 $E2E_MAIN_W $((E2E_MAIN_H / 3))"
  local k x y
  for k in 0 1 2 3 4; do
    read -r x y < <(e2e_user_button_centre "$k")
    echo "user-button-$k-left $((x - 95)) $((y - 18)) 40 36 shift"
    echo "user-button-$k-right $((x + 55)) $((y - 18)) 40 36 shift"
  done
  for k in 2 3; do
    read -r x y < <(e2e_control_button_centre "$k")
    echo "standard-button-$k-left $((x - 50)) $((y - 18)) 24 36"
    echo "standard-button-$k-right $((x + 26)) $((y - 18)) 24 36"
  done
  echo "text-box-frame 0 $((E2E_MAIN_H - 14)) $((E2E_MAIN_W * 53 / 100)) 14"
}
# Prints "name differing-pixels where" for each region: pixels whose colours differ by more than
# 8 in a channel (both pictures are binary PPM files of the same size). A region marked
# "shift" is compared with the Windows picture moved by up to MaxShift pixels across, the
# move that leaves the fewest differing pixels, which "where" tells.
cat >"$E2E_TMP/compare.py" <<'EOF'
import sys

def read_ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    return int(fields[1]), int(fields[2]), data[pos + 1:]

lw, lh, linux = read_ppm(sys.argv[1])
ww, wh, windows = read_ppm(sys.argv[2])
MaxShift = 4

def compare(x, y, w, h, shift):
    differing, columns, rows = 0, set(), set()
    for row in range(max(y, 0), min(y + h, lh)):
        for column in range(max(x, 0, -shift), min(x + w, lw, lw - shift)):
            i = (row * lw + column) * 3
            j = i + shift * 3
            if any(abs(linux[i + c] - windows[j + c]) > 8 for c in range(3)):
                differing += 1
                columns.add(column)
                rows.add(row)
    return differing, columns, rows

for line in sys.stdin:
    name, x, y, w, h, *kind = line.split()
    x, y, w, h = int(x), int(y), int(w), int(h)
    if (lw, lh) != (ww, wh):
        print(name, w * h)
        continue
    shifts = range(-MaxShift, MaxShift + 1) if kind == ["shift"] else [0]
    shift, (differing, columns, rows) = min(
        ((s, compare(x, y, w, h, s)) for s in shifts), key=lambda t: (t[1][0], abs(t[0])))
    where = f"columns {min(columns)}-{max(columns)}, rows {min(rows)}-{max(rows)}" if differing else ""
    if shift:
        where = f"{where}{', ' if where else ''}{abs(shift)} px to the {'right' if shift > 0 else 'left'} on Windows"
    print(name, differing, where)
EOF
compare_regions() { regions | python3 "$E2E_TMP/compare.py" "$1" "$2"; }
while read -r name differing where; do
  e2e_check "$name has the Linux build's pixels ($differing differ${where:+: $where})" test "$differing" -eq 0
done < <(compare_regions "$E2E_TMP/shots/linux.ppm" "$E2E_TMP/shots/windows.ppm")
first=$(e2e_checksum)

# ---------------------------------------------------------------- SCREEN and Back
read -r back_x back_y < <(e2e_control_button_centre 1)
e2e_go_to 3
tour_screen=$(e2e_checksum)
e2e_screenshot "$E2E_TMP/shots/tour.png"
e2e_check "a SCREEN button changes the screen" test "$tour_screen" != "$first"
e2e_click "$back_x" "$back_y"
e2e_rest_pointer
e2e_check "Back returns to the first screen" test "$(e2e_checksum)" == "$first"
e2e_screenshot "$E2E_TMP/shots/back.png"

# ---------------------------------------------------------------- APPWAIT
# The tour program's window comes and goes under the wait dialog; then the dialog goes and
# the closing message shows.
# The wait dialog: titled like the program (or its class, as the Linux build's is), or a
# window without a title of the dialog's size or larger (a tip is smaller), the main window
# apart.
wait_dialog() {
  awk -v main="$E2E_MAIN" '$1 != main && ((($6 == "Qv32" || $6 == "quorvel") && NF == 6) ||
    (NF == 5 && $2 >= 0 && $4 >= 120 && $5 >= 50)) {print $1; exit}'
}
e2e_go_to 3
e2e_click_user_button 2
e2e_check_app_wait APPWAIT "$TOUR_TITLE" wait_dialog
box=$E2E_CLOSING_BOX
if [[ -n $box ]]; then
  e2e_window_settled "$box"
  e2e_screenshot "$E2E_TMP/shots/closing.png" "$box" 2>/dev/null
  e2e_answer_box "$box"
  e2e_check "APPWAIT: Return closes the message" e2e_box_gone "$box"
fi

# ---------------------------------------------------------------- RWINSTALL
setup_window() { e2e_windows | e2e_window_named "Quorvel Studio 7 Setup"; }
read -r install_x install_y < <(e2e_user_button_centre 1)
e2e_click "$install_x" "$install_y"
e2e_rest_pointer
e2e_click_user_button 4
seen_dialog=0 seen_setup=0 dialog_gone=0
deadline=$(($(e2e_now) + 60))
while (($(e2e_now) < deadline)); do
  windows=$(e2e_windows)
  dialog=$(wait_dialog <<<"$windows")
  [[ -n $dialog ]] && seen_dialog=1
  [[ -n $(e2e_window_named "Quorvel Studio 7 Setup" <<<"$windows") ]] && seen_setup=1
  if ((seen_dialog)) && [[ -z $dialog ]] && grep -qx cleared "$RECORD" 2>/dev/null; then
    dialog_gone=1
    break
  fi
  e2e_app_running || break
  sleep 0.1
done
e2e_check "RWINSTALL: the wait dialog appears" test "$seen_dialog" -eq 1
e2e_check "RWINSTALL: the installer's window appears" test "$seen_setup" -eq 1
e2e_check "RWINSTALL: the installer finds its copy with InstallShared set" \
  grep -qix 'found C:\\windows\\KesSetup.ini InstallShared=Installing' "$RECORD"
e2e_check "RWINSTALL: the installer clears InstallShared" grep -qx cleared "$RECORD"
e2e_check "RWINSTALL: the wait dialog closes once it has" test "$dialog_gone" -eq 1
no_copies() { [[ -z $(find "$WINDIR" -maxdepth 1 -iname kessetup.ini -o -maxdepth 1 -iname ztsetup.ini) ]]; }
e2e_wait_until 10 no_copies
e2e_check "RWINSTALL: no semaphore copy is left in the Windows directory" no_copies
[[ -f $RECORD ]] && e2e_log "the installer's record: $(tr '\n' ';' <"$RECORD")"

# ---------------------------------------------------------------- EXIT
e2e_rest_pointer
e2e_check_exit
wine_check_nothing_left

e2e_finish
