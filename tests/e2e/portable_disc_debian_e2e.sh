#!/usr/bin/env bash
# A disc made for Linux on a fresh Debian 12 desktop without Qt: in a root made by
# debootstrap (minbase and the libraries every desktop has: X11, fontconfig and freetype,
# GLib, D-Bus, GL/EGL and xkbcommon, and nothing else) the portable build's Qv32, put on the
# demo disc by tools/make-disc, finds every library it and its plug-ins need, the disc's
# autorun.sh starts the menu (the disc bound onto itself, so a mount of its own and so drive
# D:), which maps the disc's Qt and Xcursor, and its buttons work. The root is made once from
# the Debian mirror apt uses (a minute or two) and kept in build/debian-root beside the build
# folders (QV_DEBIAN_ROOT names another), and made again when its list of packages changes.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
[[ $(id -u) -eq 0 ]] || { echo "SKIP: debootstrap and chroot need root" >&2; exit 77; }
command -v debootstrap >/dev/null || { echo "SKIP: debootstrap is not installed" >&2; exit 77; }
e2e_find_unshare || { echo "SKIP: this machine allows no mount namespace" >&2; exit 77; }
# The first Debian archive of apt's sources whose suite is a release of its own (not its
# updates or security suite).
mirror=$(apt-cache policy 2>/dev/null | awk '
  /^ *[0-9]+ https?:\/\// { url = $2; suite = $3; next }
  /release/ && /o=Debian,/ && url != "" && suite ~ /^[a-z]+\/main$/ { print url; exit }')
[[ -n $mirror ]] || { echo "SKIP: apt knows no Debian mirror here" >&2; exit 77; }
e2e_setup

BASELINE=(libx11-6 libx11-xcb1 libxext6 libxrender1 libsm6 libice6 libfontconfig1 fontconfig
  libfreetype6 libglib2.0-0 libdbus-1-3 libgl1 libegl1 libxkbcommon0 libxkbcommon-x11-0)
root=${QV_DEBIAN_ROOT:-$E2E_SOURCE_DIR/build/debian-root}
recipe="bookworm minbase ${BASELINE[*]}"
mkdir -p "$(dirname "$root")"
started=$(e2e_now)
(
  flock 9
  [[ $(cat "$root/.quorvel-root" 2>/dev/null) == "$recipe" ]] && exit 0
  e2e_log "making the Debian 12 root in $root from $mirror"
  rm -rf "$root.new"
  debootstrap --variant=minbase --include="$(IFS=,; echo "${BASELINE[*]}")" bookworm \
    "$root.new" "$mirror" >"$E2E_TMP/debootstrap.log" 2>&1 || { e2e_log "debootstrap failed"; exit 1; }
  rm -f "$root.new"/var/cache/apt/archives/*.deb
  echo "$recipe" >"$root.new/.quorvel-root"
  rm -rf "$root" && mv "$root.new" "$root"
) 9>"$root.lock" || exit 1
e2e_log "the Debian root was ready in $(($(e2e_now) - started)) s"

e2e_make_portable_disc || exit 1
e2e_write_disc_report_script

# in-root ROOT DISC REPORT: in a namespace of its own, gives the root the system's devices,
# processes and X sockets and the test folder at its own path, writes what ldd and
# fontconfig make of the disc there to REPORT (and what Qt the root holds to REPORT.root),
# and starts the disc's autorun.sh inside the root.
cat >"$E2E_TMP/in-root" <<'SCRIPT'
#!/usr/bin/env bash
root=$1 disc=$2 report=$3
folder=$(dirname "$report")
mount --rbind /dev "$root/dev" || exit 99
mount -t proc proc "$root/proc" || exit 99
mount -t tmpfs quorvel-test "$root/tmp" || exit 99
mkdir -p "$root$folder" "$root/tmp/.X11-unix" || exit 99
mount --bind "$folder" "$root$folder" || exit 99
mount --bind "$root$disc" "$root$disc" || exit 99
if [[ -d /tmp/.X11-unix ]]; then mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" || exit 99; fi
find "$root/usr/lib" "$root/lib" -name 'libQt6*' 2>/dev/null >"$report.root"
exec chroot "$root" /bin/bash -c '"$1/disc-report" "$2" "$3" && cd / && exec "$2/autorun.sh"' \
  bash "$folder" "$disc" "$report"
SCRIPT
chmod +x "$E2E_TMP/in-root"
report=$E2E_TMP/root.txt
# shellcheck disable=SC2086
if e2e_start_command ${E2E_UNSHARE[*]} "$E2E_TMP/in-root" "$root" "$E2E_DISC" "$report"; then
  e2e_check "the root holds no Qt" test ! -s "$report.root"
  e2e_check_portable_menu "$report"
  e2e_stop_app
else
  e2e_check "the disc's autorun.sh starts the menu in the Debian root" false
  [[ -f $report ]] && cat "$report" >&2
fi
e2e_finish
