# Shared helpers of the end-to-end tests: a private X server, the demo disc, the program
# under test and ways to look at its windows. Source it; every test calls e2e_setup first.
#
# The program runs with a private runtime and state folder (so tests can run side by side
# without meeting each other's single-instance lock) and with QUORVEL_DRIVE_D pointing at
# the disc folder, which makes the folder drive D: as a real disc would be. It never reaches
# the real system bus: DBUS_SYSTEM_BUS_ADDRESS names a socket of the test folder where
# nothing listens, or the private bus a test starts (e2e_start_system_bus).

E2E_SOURCE_DIR=${QV_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
E2E_BIN_DIR=${QV_BIN_DIR:-$E2E_SOURCE_DIR/build/default/bin}

E2E_TMP=""
E2E_XVFB_PID=""
E2E_APP_PID=""
E2E_APP_STATUS=""
E2E_FAILURES=0
E2E_SHELL_PID=""
# Services a test starts (a private bus, stand-ins on it): stopped by the cleanup, last
# started first, after the program and before the X server.
E2E_SERVICE_PIDS=()
# The system bus the program is given; empty for none (a socket where nothing listens).
E2E_SYSTEM_BUS_ADDRESS=""

e2e_log() { echo "[$(date +%H:%M:%S)] $*" >&2; }

# Prints every log of the test folder (the program's, the X server's) to the error output,
# so that a failure shows them in the test run's output.
e2e_print_logs() {
  local log
  for log in "$E2E_TMP"/*.log; do
    [[ -f $log ]] || continue
    e2e_log "--- ${log##*/}:"
    cat "$log" >&2
  done
}

# The EXIT trap. A subshell inherits the trap and runs it when it exits on an error of its
# own (an unset variable under "set -u", say); only the test's own shell may stop the
# program and the X server and remove the folder, so a subshell leaves them alone.
e2e_cleanup() {
  local status=$?
  if [[ $BASHPID != "$E2E_SHELL_PID" ]]; then
    echo "e2e: a subshell ended with status $status (${BASH_COMMAND})" >&2
    return
  fi
  local failed=0
  if (((status != 0 && status != 77) || E2E_FAILURES > 0)); then failed=1; fi
  if ((failed)) && [[ -n $E2E_TMP && -d $E2E_TMP ]]; then
    e2e_log "the test failed (status $status); its logs follow"
    e2e_print_logs
  fi
  if [[ -n $E2E_APP_PID ]] && kill -0 "$E2E_APP_PID" 2>/dev/null; then
    kill "$E2E_APP_PID" 2>/dev/null || true
    wait "$E2E_APP_PID" 2>/dev/null || true
  fi
  local i
  for ((i = ${#E2E_SERVICE_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${E2E_SERVICE_PIDS[i]}" 2>/dev/null || true
    wait "${E2E_SERVICE_PIDS[i]}" 2>/dev/null || true
  done
  if [[ -n $E2E_XVFB_PID ]]; then
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
  fi
  if [[ -n $E2E_TMP && -d $E2E_TMP ]]; then
    if ((failed)) && [[ -n ${E2E_KEEP:-} ]]; then
      e2e_log "kept $E2E_TMP"
    else
      rm -rf "$E2E_TMP"
    fi
  fi
}

# Seconds since the epoch, for waits bounded by time rather than by a count of polls (a
# poll takes far longer than its pause on a loaded machine).
e2e_now() { date +%s; }

# Starts a private X server on a display it chooses itself and points DISPLAY at it; waits
# up to E2E_XVFB_TIMEOUT seconds (default 60) for it to answer. Without -noreset the server
# resets when its last client leaves, and a client that connects during the reset (the
# program, right after the check here) is refused.
# The screen is E2E_XVFB_SCREEN (default 1024x768x24).
e2e_start_xvfb() {
  local fdfile=$E2E_TMP/display
  Xvfb -displayfd 3 -screen 0 "${E2E_XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset 3>"$fdfile" \
    2>"$E2E_TMP/xvfb.log" &
  E2E_XVFB_PID=$!
  local deadline=$(($(e2e_now) + ${E2E_XVFB_TIMEOUT:-60}))
  while (($(e2e_now) < deadline)); do
    if [[ -s $fdfile ]]; then
      export DISPLAY=":$(head -n1 "$fdfile")"
      if xdpyinfo >/dev/null 2>&1; then return 0; fi
    fi
    kill -0 "$E2E_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  e2e_log "Xvfb did not start"
  return 1
}

e2e_setup() {
  for tool in Xvfb xdotool xwininfo xwd xdpyinfo convert; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed" >&2
      exit 77
    fi
  done
  E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-e2e.XXXXXX")
  E2E_SHELL_PID=$BASHPID
  trap e2e_cleanup EXIT
  mkdir -p "$E2E_TMP/runtime" "$E2E_TMP/state" "$E2E_TMP/config" "$E2E_TMP/shots"
  chmod 700 "$E2E_TMP/runtime"
  export XDG_RUNTIME_DIR=$E2E_TMP/runtime XDG_STATE_HOME=$E2E_TMP/state
  export XDG_CONFIG_HOME=$E2E_TMP/config HOME=$E2E_TMP
  export QUORVEL_SYSTEM_LOCALE=${QUORVEL_SYSTEM_LOCALE:-en_US}
  # Nothing the test runs reaches the real system bus either.
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$E2E_TMP/no-system-bus
  unset QT_QPA_PLATFORM
  # In a sanitizer build an abort (a fatal error of Qt, say) prints its stack to the log.
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_abort=1
  E2E_DISC=$E2E_TMP/disc
  "$E2E_SOURCE_DIR/tools/assemble-demo-disc" "$E2E_BIN_DIR" "$E2E_DISC" >/dev/null || exit 1
  e2e_start_xvfb || exit 1
}

# Runs the command (through env, whose arguments it is) as the program under test and waits
# until its first screen is painted. Its system bus is E2E_SYSTEM_BUS_ADDRESS when a test has
# set it, else a socket of the test folder where nothing listens.
e2e_launch() {
  export DBUS_SYSTEM_BUS_ADDRESS=${E2E_SYSTEM_BUS_ADDRESS:-unix:path=$E2E_TMP/no-system-bus}
  env "$@" >"$E2E_TMP/app.log" 2>&1 &
  E2E_APP_PID=$!
  e2e_wait_main_window || return 1
  e2e_wait_stable
}

# Starts Qv32 from the disc folder and waits until its first screen is painted.
e2e_start_app() { e2e_launch QUORVEL_DRIVE_D="$E2E_DISC" "$E2E_DISC/Qv32"; }

# Starts a command that runs the menu (an installed or a bundled copy, given its disc the way
# a user does, so without QUORVEL_DRIVE_D) and waits until its first screen is painted.
e2e_start_command() { e2e_launch -u QUORVEL_DRIVE_D "$@"; }

# Ends the program under test (it must be running) and waits for it.
e2e_stop_app() {
  e2e_app_running || return 0
  kill "$E2E_APP_PID" 2>/dev/null
  e2e_wait_app_exit 30
}

# Whether the program is still running. Once it has ended, its status is kept in
# E2E_APP_STATUS and its process id is forgotten, so that the cleanup never signals another
# process that has since been given the same id.
e2e_app_running() {
  [[ -n $E2E_APP_PID ]] || return 1
  kill -0 "$E2E_APP_PID" 2>/dev/null && return 0
  wait "$E2E_APP_PID" 2>/dev/null
  E2E_APP_STATUS=$?
  E2E_APP_PID=""
  return 1
}

# Waits until the process has ended; fails after the timeout in seconds.
e2e_wait_app_exit() {
  local deadline=$(($(e2e_now) + ${1:-10}))
  while e2e_app_running; do
    (($(e2e_now) < deadline)) || return 1
    sleep 0.1
  done
  return 0
}

# Mapped top-level windows as lines "id x y width height name" (name may be empty).
e2e_windows() {
  xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}' | while read -r id; do
    local info
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    grep -q 'Map State: IsViewable' <<<"$info" || continue
    local x y w h name
    x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    w=$(awk '/^ +Width:/ {print $2}' <<<"$info")
    h=$(awk '/^ +Height:/ {print $2}' <<<"$info")
    name=$(sed -n 's/^xwininfo: Window id: [^ ]* "\(.*\)"$/\1/p' <<<"$info")
    echo "$id $x $y $w $h $name"
  done
}

# The id of the main window: the mapped window titled "Quorvel" (message boxes with the
# program's title are smaller than the window's designed 508 x 338 pixels).
e2e_main_window() {
  e2e_windows | awk '$6 == "Quorvel" && NF == 6 && $4 >= 400 {print $1; exit}'
}

# Waits up to the given seconds (default 60: a sanitizer build starts slowly on a loaded
# machine) for the main window and sets E2E_MAIN and its place and size.
e2e_wait_main_window() {
  local deadline=$(($(e2e_now) + ${1:-60}))
  while (($(e2e_now) < deadline)); do
    E2E_MAIN=$(e2e_main_window)
    if [[ -n $E2E_MAIN ]]; then
      read -r _ E2E_MAIN_X E2E_MAIN_Y E2E_MAIN_W E2E_MAIN_H _ < <(e2e_windows | grep "^$E2E_MAIN ")
      return 0
    fi
    if ! e2e_app_running; then
      e2e_log "Qv32 ended with status $E2E_APP_STATUS before its window appeared"
      return 1
    fi
    sleep 0.1
  done
  e2e_log "the main window did not appear"
  return 1
}

# A checksum of the pixels of the main window (or of the rectangle x y w h of the screen).
e2e_checksum() {
  if (($# == 4)); then
    xwd -root -silent | convert xwd:- -crop "$3x$4+$1+$2" +repage rgb:- | md5sum | cut -c1-32
  else
    xwd -id "$E2E_MAIN" -silent | convert xwd:- rgb:- | md5sum | cut -c1-32
  fi
}

# A checksum of the rectangle x y w h of the main window, in pixels inside it.
e2e_window_area_checksum() {
  xwd -id "$E2E_MAIN" -silent | convert xwd:- -crop "$3x$4+$1+$2" +repage rgb:- |
    md5sum | cut -c1-32
}

e2e_screenshot() { xwd -id "${2:-${E2E_MAIN:-}}" -silent | convert xwd:- "$1"; }

# Waits until the main window shows the same pixels on three polls in a row.
e2e_wait_stable() {
  local last="" same=0 i sum
  for ((i = 0; i < 100; i++)); do
    sum=$(e2e_checksum)
    if [[ $sum == "$last" ]]; then
      same=$((same + 1))
      ((same >= 2)) && return 0
    else
      same=0
      last=$sum
    fi
    sleep 0.15
  done
  echo "the main window did not settle" >&2
  return 1
}

# Pointer actions at positions given in pixels inside the main window.
e2e_move() { xdotool mousemove $((E2E_MAIN_X + $1)) $((E2E_MAIN_Y + $2)); }
e2e_click() {
  e2e_move "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.2
}

# Where the buttons of the demo disc lie, in pixels inside the main window, worked out from
# the window's size the way the layout places them: the user-button column takes the right
# 47 % of the window from 100 twips down to four fifths of its height, the standard buttons
# the strip below it. User button k (0 = the lowest) stands k button heights plus spacings
# above the bottom gap; the demo's [Global] sets a bottom gap of 240 and a spacing of 150.
e2e_user_button_centre() {
  awk -v k="$1" -v w="$E2E_MAIN_W" -v h="$E2E_MAIN_H" 'BEGIN {
    W = w * 15; H = h * 15
    ubLeft = W * 0.53; ubWidth = W * 0.47; ubHeight = H * 4 / 5
    top = 100 + ubHeight - 495 - 240 - k * (495 + 150)
    printf "%d %d\n", (ubLeft + ubWidth / 2) / 15, (top + 495 / 2) / 15 }'
}

# Standard button i of three (1 Back, 2 Help, 3 Exit), all three present.
e2e_control_button_centre() {
  awk -v i="$1" -v w="$E2E_MAIN_W" -v h="$E2E_MAIN_H" 'BEGIN {
    W = w * 15; H = h * 15
    cbLeft = W * 0.53; cbWidth = W * 0.47; cbTop = 100 + H * 4 / 5; cbHeight = H - cbTop
    btnW = int((cbWidth - 400) / 3 + 0.5); btnH = int(cbHeight / 3 + 0.5)
    x = int((cbWidth - 3 * btnW - 200) / 2 + 0.5) + (i - 1) * (btnW + 100)
    y = (cbHeight - 375) * 3 / 8
    printf "%d %d\n", (cbLeft + x + btnW / 2) / 15, (cbTop + y + btnH / 2) / 15 }'
}

# The URL button: on the bottom edge of the control-button frame, from 100 twips into the
# frame to its right end, 290 twips high.
e2e_url_button_centre() {
  awk -v w="$E2E_MAIN_W" -v h="$E2E_MAIN_H" 'BEGIN {
    W = w * 15; H = h * 15
    left = W * 0.53 + 100; width = W * 0.47 - 100
    printf "%d %d\n", (left + width / 2) / 15, (H - 290 / 2) / 15 }'
}

# A place on the window's own area, left of the graphics frame (which starts 100 twips in).
e2e_neutral_spot() { echo "3 $((E2E_MAIN_H / 2))"; }

# Rests the pointer on the neutral spot and waits for the window to settle, so that two
# screenshots of the same screen show the same tip text and no hover look.
e2e_rest_pointer() {
  local x y
  read -r x y < <(e2e_neutral_spot)
  # Two moves, so that the window sees a move there even when the pointer was on the spot.
  e2e_move "$x" $((y - 4))
  sleep 0.1
  e2e_move "$x" "$y"
  sleep 0.3
  e2e_wait_stable
}

# Runs the command until it succeeds, for up to the given seconds; fails after that.
e2e_wait_until() {
  local deadline=$(($(e2e_now) + $1))
  shift
  until "$@"; do
    (($(e2e_now) < deadline)) || return 1
    sleep 0.1
  done
}

e2e_check() {
  local what=$1
  shift
  if "$@"; then
    e2e_log "ok: $what"
  else
    e2e_log "FAIL: $what"
    E2E_FAILURES=$((E2E_FAILURES + 1))
  fi
}

# Records that part of the test's checks could not run here (the reason given): the test
# then ends as skipped (77) unless a check failed.
E2E_SKIPPED=()
e2e_skipped() {
  e2e_log "skipped: $1"
  E2E_SKIPPED+=("$1")
}

e2e_finish() {
  if ((E2E_FAILURES > 0)); then
    e2e_log "$E2E_FAILURES check(s) failed"
    exit 1
  fi
  if ((${#E2E_SKIPPED[@]} > 0)); then
    e2e_log "the checks that ran passed; skipped: ${E2E_SKIPPED[*]}"
    exit 77
  fi
  e2e_log "all checks passed"
  exit 0
}

# The disc dialog: the mapped window of the dialog's size (4005 x 1365 twips), as
# "id x y width height". The hidden task-bar window shares its title, so the size tells.
e2e_disc_dialog() {
  e2e_windows | awk '$4 == 267 && $5 == 91 {print $1, $2, $3, $4, $5; exit}'
}

# Waits up to the given seconds (default 5) for the disc dialog; prints it.
e2e_wait_disc_dialog() {
  local timeout=${1:-5} i found
  for ((i = 0; i < timeout * 10; i++)); do
    found=$(e2e_disc_dialog)
    if [[ -n $found ]]; then
      echo "$found"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Clicks the OK button of the disc dialog given as "id x y width height" (the button lies at
# 1440, 960 twips, 1095 x 375 twips in size).
e2e_click_disc_ok() {
  local _id x y
  read -r _id x y _ _ <<<"$1"
  xdotool mousemove $((x + (1440 + 1095 / 2) / 15)) $((y + (960 + 375 / 2) / 15))
  sleep 0.1
  xdotool click 1
  sleep 0.3
}

# ---------------------------------------------------------------- mount namespaces
# The command that runs another in a mount namespace of its own, where it may mount over
# the system's folders without touching the machine: plain unshare as root, else through a
# user namespace. Sets E2E_UNSHARE; fails when this machine allows neither.
E2E_UNSHARE=()
e2e_find_unshare() {
  local try
  for try in "unshare --mount --propagation private" \
    "unshare --user --map-root-user --mount --propagation private"; do
    # shellcheck disable=SC2086
    if $try true 2>/dev/null; then
      read -r -a E2E_UNSHARE <<<"$try"
      return 0
    fi
  done
  return 1
}

# ---------------------------------------------------------------- a disc made for Linux
# Builds the portable preset in a folder of this build's own (the first time takes a while;
# the tests that need it build it one at a time) and prints that folder.
e2e_portable_build() {
  local build_dir started
  build_dir=$(dirname "$E2E_BIN_DIR")/portable-disc
  started=$(e2e_now)
  (
    flock 9
    if [[ ! -f $build_dir/CMakeCache.txt ]]; then
      (cd "$E2E_SOURCE_DIR" && cmake --preset portable -B "$build_dir") \
        >"$E2E_TMP/portable-configure.log" 2>&1 || { e2e_log "configuring failed"; exit 1; }
    fi
    cmake --build "$build_dir" --target Qv32 bitshim >"$E2E_TMP/portable-build.log" 2>&1 ||
      { e2e_log "the portable build failed"; exit 1; }
  ) 9>"$build_dir.lock" || return 1
  e2e_log "the portable build took $(($(e2e_now) - started)) s"
  echo "$build_dir"
}

# Puts the portable build on the test's disc with tools/make-disc; further arguments go to
# make-disc (--iso FILE). The disc is taken as its author has it: the program that
# e2e_setup copied in is what make-disc adds, and make-disc writes over no file of the
# disc's own. The disc is for Linux: whether a windows build exists beside changes nothing.
e2e_make_portable_disc() {
  local build_dir
  build_dir=$(e2e_portable_build) || return 1
  rm -f "$E2E_DISC/Qv32" "$E2E_DISC/libbitshim.so"
  "$E2E_SOURCE_DIR/tools/make-disc" --build-dir "$build_dir" --no-windows "$@" "$E2E_DISC" \
    >"$E2E_TMP/make-disc.log" 2>&1 || { e2e_log "make-disc failed"; return 1; }
}

# Writes the script E2E_TMP/disc-report, which writes to REPORT what ldd and fontconfig make
# of the disc DISC where it runs (inside a namespace or root of a test's making; the test
# folder is seen there at the same path): "Qv32: LIBRARY => PATH" and the like for the
# program and each plug-in, and "font: FILE" for each font fontconfig knows.
e2e_write_disc_report_script() {
  cat >"$E2E_TMP/disc-report" <<'SCRIPT'
#!/bin/bash
disc=$1 report=$2
{
  ldd "$disc/Qv32" 2>&1 | sed "s|^\t*|Qv32: |"
  # A plug-in has no search path of its own: the program's RPATH is what finds its
  # libraries when Qt loads it, which LD_LIBRARY_PATH stands for here.
  for plugin in "$disc"/plugins/*/*.so; do
    LD_LIBRARY_PATH=$disc/lib ldd "$plugin" 2>&1 | sed "s|^\t*|${plugin##*/}: |"
  done
  FONTCONFIG_FILE=$disc/fonts.conf fc-list : file | sed 's/^/font: /'
} >"$report"
SCRIPT
  chmod +x "$E2E_TMP/disc-report"
}

# The checks of a portable disc's menu that runs (E2E_APP_PID) where the system has no Qt,
# with the report of e2e_write_disc_report_script: every library found, Qt and ICU from the
# disc, the disc's fonts known, the disc's Qt, xcb plug-in and Xcursor (loaded at run time
# for the pointer) mapped, and the buttons working.
e2e_check_portable_menu() {
  local report=$1 from_elsewhere maps mapped first install_x install_y
  e2e_check "ldd finds every library" test -z "$(grep -E 'not found|error while loading' "$report")"
  from_elsewhere=$(grep -E '(libQt6|libicu)[^ ]* =>' "$report" | grep -v "=> $E2E_DISC/lib/")
  e2e_check "ldd takes every Qt and ICU library from the disc" test -z "$from_elsewhere"
  [[ -n $from_elsewhere ]] && e2e_log "from elsewhere: $from_elsewhere"
  e2e_check "ldd saw the Qt of the program and the xcb plug-in's own" \
    test "$(grep -cE '^(Qv32: libQt6Core|libqxcb.so: libQt6XcbQpa).so.6 => ' "$report")" -eq 2
  e2e_check "fontconfig knows the disc's fonts" \
    test "$(grep -c "^font: $E2E_DISC/fonts/Liberation" "$report")" -eq 8
  # Files of another mount namespace may be shown with the path they have there.
  maps=$(grep -o '/[^ ]*\.so[^ ]*' "/proc/$E2E_APP_PID/maps" | sort -u)
  mapped() { grep -q "$1\$" <<<"$maps"; }
  e2e_check "the running menu maps the disc's Qt and no other" \
    test "$(grep -c 'libQt6Core' <<<"$maps")" -eq 1 -a -n "$(grep "$E2E_DISC/lib/libQt6Core.so.6\$" <<<"$maps")"
  e2e_check "and the disc's xcb plug-in" mapped "$E2E_DISC/plugins/platforms/libqxcb.so"
  e2e_check "and the disc's Xcursor, for the pointer" mapped "$E2E_DISC/lib/libXcursor.so.1"
  e2e_rest_pointer
  first=$(e2e_checksum)
  read -r install_x install_y < <(e2e_user_button_centre 4)
  e2e_click "$install_x" "$install_y"
  e2e_rest_pointer
  e2e_check "its buttons work (the disc check loads the disc's bitshim)" \
    test "$(e2e_checksum)" != "$first"
}

# ---------------------------------------------------------------- services
# Prints the first line of the file once it holds one; fails when the process given ends
# first or the seconds given pass.
e2e_first_line() {
  local file=$1 pid=$2 deadline=$(($(e2e_now) + $3))
  while (($(e2e_now) < deadline)); do
    if [[ -s $file && $(wc -l <"$file") -ge 1 ]]; then
      head -n1 "$file"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  return 1
}

# Starts a message bus of the test's own that allows everything, listening on a socket in
# the test folder, and sets E2E_SYSTEM_BUS_ADDRESS to it: the program started after it
# takes it for the system bus. Stopped by the cleanup.
e2e_start_system_bus() {
  local dir
  dir=$(mktemp -d "$E2E_TMP/bus.XXXX") || return 1
  cat >"$dir/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <listen>unix:path=$dir/socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
EOF
  dbus-daemon --config-file="$dir/bus.conf" --nofork --nopidfile --print-address=3 \
    3>"$dir/address" 2>>"$E2E_TMP/system-bus.log" &
  local pid=$!
  E2E_SERVICE_PIDS+=("$pid")
  E2E_SYSTEM_BUS_ADDRESS=$(e2e_first_line "$dir/address" "$pid" 30) && return 0
  e2e_log "the private system bus did not start"
  E2E_SYSTEM_BUS_ADDRESS=""
  return 1
}

# Starts the stand-in for logind (tests/tools/login1_stand_in) on the private bus. It
# appends each call it answers to the record file given ("CanReboot", "Reboot(true)
# interactive-authorization") and restarts nothing; further arguments are its options,
# such as --refuse ERROR-NAME. Returns once it owns its name.
e2e_start_login1() {
  local record=$1 ready pid
  shift
  ready=$(mktemp "$E2E_TMP/login1-ready.XXXX") || return 1
  "$E2E_BIN_DIR/login1_stand_in" --bus "$E2E_SYSTEM_BUS_ADDRESS" --record "$record" \
    --ready-fd 3 "$@" 3>"$ready" 2>>"$E2E_TMP/login1.log" &
  pid=$!
  E2E_SERVICE_PIDS+=("$pid")
  [[ $(e2e_first_line "$ready" "$pid" 30) == ready ]] && return 0
  e2e_log "the login1 stand-in did not start"
  return 1
}

# ---------------------------------------------------------------- what is left
# No zombie among the program's children: each child it started is reaped once it has ended.
e2e_no_zombies() { (($(ps -o stat= --ppid "$E2E_APP_PID" 2>/dev/null | grep -c '^Z') == 0)); }
# Processes of the test folder, or whose command line matches the awk pattern given (the
# title of a window a disc's script shows) and that run on this test's display (so that a
# test running beside it, with a display of its own, does not count); the program itself,
# the test's services and processes that have ended apart.
e2e_leftovers() {
  local pid rest
  ps -eo pid=,stat=,args= | T=$E2E_TMP A=${E2E_APP_PID:-0} S="${E2E_SERVICE_PIDS[*]}" W=$1 awk '
    BEGIN { n = split(ENVIRON["S"], s, " "); for (i = 1; i <= n; i++) service[s[i]] = 1 }
    $1 != ENVIRON["A"] && !($1 in service) && $2 !~ /^Z/ &&
      (index($0, ENVIRON["T"]) || $0 ~ ENVIRON["W"])' | while read -r pid rest; do
    if [[ $rest == *"$E2E_TMP"* ]] || e2e_on_this_display "$pid"; then echo "$pid $rest"; fi
  done
}
# Whether the process runs with this test's DISPLAY (a process that has gone does not).
e2e_on_this_display() {
  tr '\0' '\n' <"/proc/$1/environ" 2>/dev/null | grep -qxF "DISPLAY=$DISPLAY"
}
# Checks, waiting for up to 30 seconds each, that the program (while it runs) has no zombie
# children and that nothing e2e_leftovers names is left: the stage, the pattern, and what
# is left as the check names it.
e2e_check_nothing_left() {
  local stage=$1 pattern=$2 what=$3
  if [[ -n $E2E_APP_PID ]]; then
    e2e_wait_until 30 e2e_no_zombies
    e2e_check "$stage: the program has no zombie children" e2e_no_zombies
  fi
  e2e_wait_until 30 e2e_no_leftovers "$pattern"
  e2e_check "$stage: no $what is still running" e2e_no_leftovers "$pattern"
  if ! e2e_no_leftovers "$pattern"; then
    e2e_log "still running:"
    e2e_leftovers "$pattern" >&2
  fi
}
e2e_no_leftovers() { [[ -z $(e2e_leftovers "$1") ]]; }

# ---------------------------------------------------------------- shared by the launch tests
# Whether a disc file lacks its run bits, as a real disc's scripts do.
e2e_no_run_bits() { [[ -f $1 && ! -x $1 ]]; }
# Each of the next two takes the lines of e2e_windows on its input, so that one listing can
# answer all: the id of the window with the exact title, and of the wait dialog (a window of
# the program titled like it, the main window apart).
e2e_window_named() { awk -v t="$1" '{ id = $1; $1 = $2 = $3 = $4 = $5 = ""
  sub(/^ +/, ""); if ($0 == t) { print id; exit } }'; }
e2e_wait_dialog() { awk '$6 == "quorvel" && NF == 6 {print $1; exit}'; }
e2e_box_gone() { [[ -z $(e2e_windows | grep "^$1 ") ]]; }
# Answers a message box with a key (default Return), as a user would.
e2e_answer_box() {
  timeout 10 xdotool windowfocus --sync "$1" 2>/dev/null
  sleep 0.1
  xdotool key "${2:-Return}"
  e2e_wait_until 30 e2e_box_gone "$1"
}
# Waits until a window shows the same pixels twice in a row.
e2e_window_settled() {
  local last="" sum deadline=$(($(e2e_now) + 10))
  while (($(e2e_now) < deadline)); do
    sum=$(xwd -id "$1" -silent 2>/dev/null | md5sum)
    [[ $sum == "$last" ]] && return 0
    last=$sum
    sleep 0.2
  done
  return 1
}
e2e_click_user_button() {
  local x y
  read -r x y < <(e2e_user_button_centre "$1")
  e2e_click "$x" "$y"
}
# Moves to another screen by a SCREEN button and waits until it is drawn.
e2e_go_to() {
  e2e_click_user_button "$1"
  e2e_rest_pointer
}

# Message boxes carry the disc's title; the task-bar entry of that title lies off the screen.
e2e_message_box() { awk '$6 == "Kestrane" && $7 == "CDROM" && NF == 7 && $2 >= 0 {print $1; exit}'; }

# An APPWAIT whose button has just been clicked, of a program that shows a window titled
# TITLE: the wait dialog (the window the function DIALOG picks from e2e_windows' lines)
# appears, the program's window comes and goes under it, then the dialog goes and the
# closing message shows. Checks each, named "LABEL: ...", and sets E2E_CLOSING_BOX to the
# message's window (empty when none came).
e2e_check_app_wait() {
  local label=$1 title=$2 dialog_of=$3 deadline seen_dialog=0 seen_tour=0 both=0 tour_gone=0
  local windows dialog="" tour box=""
  deadline=$(($(e2e_now) + 60))
  while (($(e2e_now) < deadline)); do
    # One listing for all three: the box is made only after the program's window has gone.
    windows=$(e2e_windows)
    dialog=$("$dialog_of" <<<"$windows")
    tour=$(e2e_window_named "$title" <<<"$windows")
    box=$(e2e_message_box <<<"$windows")
    [[ -n $dialog ]] && seen_dialog=1
    [[ -n $tour ]] && seen_tour=1
    [[ -n $dialog && -n $tour ]] && both=1
    ((seen_tour)) && [[ -z $tour ]] && tour_gone=1
    [[ -n $box ]] && break
    e2e_app_running || break
    sleep 0.1
  done
  e2e_check "$label: the wait dialog appears" test "$seen_dialog" -eq 1
  e2e_check "$label: the program's window appears" test "$seen_tour" -eq 1
  e2e_check "$label: the wait dialog is up while the program's window is" test "$both" -eq 1
  e2e_check "$label: the closing message appears" test -n "$box"
  E2E_CLOSING_BOX=$box
  [[ -n $box ]] || return 0
  e2e_check "$label: ... after the program's window has gone" test "$tour_gone" -eq 1
  e2e_check "$label: ... after the wait dialog has closed" test -z "$dialog"
}

# Clicks Exit (the third standard button): the program ends with status 0 and leaves no
# window.
e2e_check_exit() {
  local x y
  read -r x y < <(e2e_control_button_centre 3)
  e2e_click "$x" "$y"
  if e2e_wait_app_exit 30; then
    e2e_check "Exit ends the program with status 0" test "$E2E_APP_STATUS" -eq 0
  else
    e2e_check "Exit ends the program" false
  fi
  e2e_check "no window of the program is left" test -z "$(e2e_windows | awk 'NF > 5 && $6 != ""')"
}
