#!/usr/bin/env bash
# A disc made for Linux: the portable build's Qv32 put on the demo disc by tools/make-disc
# starts where no Qt is installed. In a mount namespace where the system's Qt and ICU
# libraries are empty files and Qt's plug-in folder is empty, ldd resolves every Qt and ICU
# library from the disc's lib/, the disc's autorun.sh starts the menu from the disc (bound
# onto itself, so that it is a mount of its own and so drive D:), its fonts are known to
# fontconfig, the running menu has mapped the disc's Qt and no other (and the disc's Xcursor,
# which Qt loads for the pointer), and its buttons work. tests/e2e/portable_disc_debian_e2e.sh
# runs the same disc in a root made by debootstrap.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_find_unshare || { echo "SKIP: this machine allows no mount namespace" >&2; exit 77; }
e2e_setup

e2e_make_portable_disc || exit 1
e2e_check "the disc carries autorun.sh with its run bits" test -x "$E2E_DISC/autorun.sh"

# hide-qt DISC REPORT: in a namespace of its own, hides the system's Qt and ICU, writes what
# ldd and fontconfig make of the disc to REPORT (and how much Qt is left to REPORT.hidden),
# and starts the disc's autorun.sh.
e2e_write_disc_report_script
cat >"$E2E_TMP/hide-qt" <<'SCRIPT'
#!/usr/bin/env bash
disc=$1 report=$2
shopt -s nullglob
for lib in /usr/lib/*-linux-gnu/libQt6*.so* /usr/lib/*-linux-gnu/libicu*.so* \
  /usr/local/lib/libQt6*.so* /usr/local/lib/libicu*.so*; do
  readlink -f "$lib"
done | sort -u | while read -r file; do
  mount --bind /dev/null "$file" || exit 99
done || exit 99
for plugins in /usr/lib/*-linux-gnu/qt6; do
  mount -t tmpfs quorvel-test "$plugins" || exit 99
done
mount --bind "$disc" "$disc" || exit 99
echo "hidden: $(find -L /usr/lib/*-linux-gnu -maxdepth 1 -name 'libQt6Core.so*' -size +0 | wc -l) left" \
  >"$report.hidden"
"$(dirname "$report")/disc-report" "$disc" "$report"
cd /
exec "$disc/autorun.sh"
SCRIPT
chmod +x "$E2E_TMP/hide-qt"
export UNSHARE="${E2E_UNSHARE[*]}"
report=$E2E_TMP/hidden.txt
# shellcheck disable=SC2086
if e2e_start_command $UNSHARE "$E2E_TMP/hide-qt" "$E2E_DISC" "$report"; then
  e2e_check "the system's Qt is hidden" grep -qx 'hidden: 0 left' "$report.hidden"
  e2e_check_portable_menu "$report"
  e2e_stop_app
else
  e2e_check "the disc's autorun.sh starts the menu with the system's Qt hidden" false
  [[ -f $report ]] && cat "$report" >&2
fi
e2e_finish
