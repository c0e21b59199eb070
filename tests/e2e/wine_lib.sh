# Shared helpers of the end-to-end tests of the Windows menu under wine. Source it after
# lib.sh; call wine_require before e2e_setup and wine_setup after it.
#
# Wine runs in a prefix of the test's own folder, made once for the test (its first boot is
# slow), and `wineserver -k` ends it before the X server and the folder go, so no wine
# process is left behind. Only the wine commands see the prefix, so that the processes that
# hold it in their environment are wine's alone.

WIN_BIN=${QV_WINDOWS_BIN_DIR:-$E2E_SOURCE_DIR/build/windows/bin}
WINE=/usr/lib/wine/wine64
[[ -x $WINE ]] || WINE=$(command -v wine64 || command -v wine || true)
WINESERVER=/usr/lib/wine/wineserver64
[[ -x $WINESERVER ]] || WINESERVER=$(command -v wineserver || true)
PREFIX=""
WINDIR=""

# Skips the test (77) unless wine is installed and the windows build holds the files given.
wine_require() {
  local f
  for f in "$@"; do
    [[ -f $WIN_BIN/$f ]] || { echo "SKIP: $WIN_BIN/$f is missing (build the windows preset)" >&2; exit 77; }
  done
  [[ -n $WINE && -n $WINESERVER ]] || { echo "SKIP: wine is not installed" >&2; exit 77; }
}

wine_env() {
  env WINEPREFIX="$PREFIX" WINEARCH=win64 WINEDEBUG=-all WINELOADER="$WINE" \
    WINESERVER="$WINESERVER" WINEDLLOVERRIDES="mscoree=;mshtml=" LANG=en_US.UTF-8 "$@"
}

# Processes of wine in the test's prefix.
wine_processes() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [[ $pid == "$BASHPID" ]] && continue
    tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF "WINEPREFIX=$PREFIX" && echo "$pid"
  done
}
no_wine_processes() { [[ -z $(wine_processes) ]]; }

# The EXIT trap: the program and wine's server end before lib.sh's cleanup.
wine_cleanup() {
  local status=$?
  if [[ $BASHPID == "$E2E_SHELL_PID" && -n $PREFIX && -d $PREFIX ]]; then
    wine_env "$WINESERVER" -k 2>/dev/null
    timeout 30 env WINEPREFIX="$PREFIX" "$WINESERVER" -w 2>/dev/null
  fi
  (exit "$status")
  e2e_cleanup
}

# Makes the prefix, without a display so that wine shows no window of its own meanwhile.
wine_setup() {
  PREFIX=$E2E_TMP/wine/prefix
  WINDIR=$PREFIX/drive_c/windows
  trap wine_cleanup EXIT
  mkdir -p "$PREFIX"
  if ! DISPLAY= wine_env "$WINE" wineboot --init >"$E2E_TMP/wineboot.log" 2>&1 ||
    ! wine_env "$WINESERVER" -w; then
    e2e_log "wine could not make its prefix"
    return 1
  fi
}

# Starts the disc folder's Qv32.exe from there, as the program under test.
wine_start_menu() {
  (cd "$1" && exec env -u QUORVEL_DRIVE_D WINEPREFIX="$PREFIX" WINEARCH=win64 WINEDEBUG=-all \
    WINELOADER="$WINE" WINESERVER="$WINESERVER" WINEDLLOVERRIDES="mscoree=;mshtml=" \
    LANG=en_US.UTF-8 "$WINE" ./Qv32.exe) >"$E2E_TMP/app.log" 2>&1 &
  E2E_APP_PID=$!
}

# Ends the session and checks that no wine process of the prefix is left.
wine_check_nothing_left() {
  wine_env "$WINESERVER" -k 2>/dev/null
  e2e_wait_until 30 no_wine_processes
  e2e_check "no wine process is left" no_wine_processes
}
