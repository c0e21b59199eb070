#!/usr/bin/env bash
# The demo disc's scripts run only programs that every Debian system has (essential or
# required packages) or that both tools/bootstrap installs and the Debian package depends
# on, so that the tour's window, the installer's and the PDF help's always come. Each script
# is run as the menu runs it (through the interpreter of its first line, every switch of the
# installer), with every program on PATH behind a stand-in that records its name; no window
# opens, as there is no display.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
source_dir=${QV_SOURCE_DIR:?QV_SOURCE_DIR names the source folder}
build_dir=${QV_BUILD_DIR:?QV_BUILD_DIR names the build folder}
command -v dpkg-query >/dev/null || skip "dpkg-query is not installed"
work=$(mktemp -d "${TMPDIR:-/tmp}/qv-demo-programs.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The stand-ins: one for every program on PATH, the first of each name.
mkdir "$work/bin"
IFS=: read -r -a path_dirs <<<"$PATH"
for dir in "${path_dirs[@]}"; do
  [[ -d $dir ]] || continue
  for program in "$dir"/*; do
    name=${program##*/}
    [[ -x $program && ! -d $program && ! -e $work/bin/$name ]] || continue
    printf '#!/bin/sh\necho %s >>"$QV_RECORD"\nexec %s "$@"\n' "$name" "$program" >"$work/bin/$name"
    chmod +x "$work/bin/$name"
  done
done

export QV_RECORD=$work/programs
: >"$QV_RECORD"
unset DISPLAY WAYLAND_DISPLAY
run_script() { # script, arguments...
  local interpreter
  interpreter=$(head -n1 "$1" | sed -n 's/^#! *\([^ ]*\).*/\1/p')
  echo "${interpreter##*/}" >>"$QV_RECORD"
  (cd "$(dirname "$1")" && PATH=$work/bin "$interpreter" "$@") >/dev/null 2>&1
}
pids=()
while read -r script; do
  case ${script##*/} in
    SETUP.SH)
      # The installer, with the Windows directory and the copy the menu gives it.
      for switches in "" "/CUSTOM /LANG=DE" "/FAIL"; do
        windir=$(mktemp -d "$work/windows.XXXX")
        cp "$(dirname "$script")/SETUP.INI" "$windir/KesSetup.ini"
        # shellcheck disable=SC2086
        QUORVEL_WINDIR=$windir run_script "$script" $switches &
        pids+=($!)
      done
      ;;
    *) run_script "$script" ;;
  esac
done < <(find "$source_dir/demo" -type f -iname '*.sh')
wait "${pids[@]}"
# Programs a script started in the background have had their moment to start.
sleep 1

# The packages each side brings.
bootstrap=$(sed -n '/^packages=(/,/^)/p' "$source_dir/tools/bootstrap" | sed 's/#.*//' |
  tr ' ()' '\n\n\n' | grep -v -e '^packages=' -e '^$')
depends=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_DEPENDS "\(.*\)")$/\1/p' "$build_dir/CPackConfig.cmake" |
  tr ',|' '\n\n' | sed 's/(.*//; s/^ *//; s/ *$//')
package_of() { # the package that holds the program (dpkg knows a file by the path it was
  # packaged at, /bin or /usr/bin, which need not be the one the search found)
  local path candidate
  path=$(readlink -f "$1")
  for candidate in "$path" "${path#/usr}" "$1" "${1#/usr}"; do
    dpkg-query -S "$candidate" 2>/dev/null | grep -v '^diversion' | head -n1 | cut -d: -f1 |
      grep . && return
  done
}
everywhere() { # essential or required: on every Debian system
  [[ $(dpkg-query -W -f='${Essential} ${Priority}' "$1" 2>/dev/null) =~ ^yes|required ]]
}
programs=$(sort -u "$QV_RECORD")
check "the scripts ran programs" test -n "$programs"
for name in $programs; do
  path=$(command -v "$name")
  package=$(package_of "$path")
  if everywhere "$package"; then
    echo "ok: $name ($package, on every Debian system)"
    continue
  fi
  check "$name: its package ${package:-?} is installed by tools/bootstrap" grep -qx "$package" <<<"$bootstrap"
  check "$name: the Debian package depends on ${package:-?}" grep -qx "$package" <<<"$depends"
done
finish
