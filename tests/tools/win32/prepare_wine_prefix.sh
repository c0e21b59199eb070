#!/usr/bin/env bash
# Makes the wine prefix that the tests running Windows programs clone (tests/support/
# WinePrefix.h): once per build folder, and again when the installed wine changes. Wine's
# first start in a new prefix takes tens of seconds; a clone takes a fraction of one.
#
#   prepare_wine_prefix.sh PREFIX
#
# Without wine there is nothing to make: the script says "skipped" (77), and those tests
# skip themselves.
set -euo pipefail

prefix=$1
if ! command -v wine >/dev/null || ! command -v wineboot >/dev/null; then
  echo "prepare_wine_prefix: wine is not installed; the tests that need it are skipped"
  exit 77
fi
# What the prefix was made with: wine's version and its parts (a prefix made without the
# 32-bit part cannot run 32-bit programs).
parts=$(shopt -s nullglob; echo /usr/lib/*/wine/*-windows/ntdll.dll /usr/lib/wine/*-windows/ntdll.dll \
  /opt/wine*/lib*/wine/*-windows/ntdll.dll)
stamp="$(wine --version 2>/dev/null);$parts"

mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [[ -f $prefix/.quorvel-stamp && $(cat "$prefix/.quorvel-stamp") == "$stamp" ]]; then
  echo "prepare_wine_prefix: $prefix is ready"
  exit 0
fi

fresh=$prefix.new
rm -rf "$fresh"
export WINEPREFIX=$fresh WINEDEBUG=-all
# No Mono or Gecko installation dialogs, and no display: nothing is shown.
export WINEDLLOVERRIDES="mscoree=;mshtml="
unset DISPLAY WAYLAND_DISPLAY
started=$SECONDS
if ! wineboot --init 9>&- >/dev/null 2>&1; then
  wineserver -k 9>&- 2>/dev/null || true
  echo "prepare_wine_prefix: wineboot could not make $fresh" >&2
  exit 1
fi
wineserver -w 9>&-
printf '%s' "$stamp" >"$fresh/.quorvel-stamp"
rm -rf "$prefix"
mv "$fresh" "$prefix"
echo "prepare_wine_prefix: made $prefix in $((SECONDS - started)) s"
