#!/usr/bin/env bash
# The INI comparison: the same queries (ini_queries.txt) over the same files, answered by
# the Linux build's own engine and by Windows' profile functions (the Windows build under
# wine), must agree, except where docs/platform.md ("INI files on Windows") records a
# choice: those queries are listed in ini_differences.txt, each with what the two say.
#   QV_LINUX_QUERY    the Linux build's ini_query
#   QV_WINDOWS_QUERY  the Windows build's ini_query.exe
#   QV_WINE_RUN       wine-run and its state folder
# Exit status 77 (skipped) when the Linux build's program is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [[ ! -x ${QV_LINUX_QUERY:-} ]]; then
  echo "ini_compare: no Linux build of ini_query (${QV_LINUX_QUERY:-unset}): build the default preset first"
  exit 77
fi
read -r -a wine_run <<<"$QV_WINE_RUN"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The files, byte for byte: CR LF unless a file is about other line ends; latin.ini in
# Windows-1252.
make_files() {
  local d=$1
  mkdir -p "$d"
  printf '%s\r\n' '[Global]' 'FirstScreen=main.ini|Main' '  Spaced Key  =  spaced value  ' \
    'Quoted="quoted value"' "Single='single'" 'Half="half' 'Empty=' ';Comment=hidden' \
    'bare line' 'Equals=a=b=c' '' '[global]' 'FirstScreen=second' '[Other] trailing text' \
    'Key=1' 'key=2' '[Broken' 'Not=a section' >"$d/basic.ini"
  printf '%s\r\n' 'Before=first' '[S]' 'A=1' >"$d/preamble.ini"
  printf '%s\n' '[S]' 'A=1' 'B=2' >"$d/lf.ini"
  printf '%s\r' '[S]' 'A=1' 'B=2' >"$d/cr.ini"
  printf '[Gr\xfc\xdf]\r\nK\xe4se=W\xe4hrung \x80\r\n' >"$d/latin.ini"
  printf '[S]\r\nLong=%s\r\n' "$(printf 'x%.0s' {1..300})" >"$d/long.ini"
  printf '%s\r\n' ' [ S ] ' '  A = 1  ' 'B=outside' $'\tTab\t=\tt\t' >"$d/spaces.ini"
  printf '%s\r\n' '[S]' 'A=first' 'A=second' 'B=1' '[s]' 'B=2' 'C=3' >"$d/dupes.ini"
  printf '%s\r\n' '[S]' "Both=\"x\"" "Mixed=\"x'" "Inner=a\"b\"c" "Lone=\"" "Spaced= \" x \" " \
    >"$d/quotes.ini"
  cp "$d/basic.ini" "$d/w1.ini"
  printf '%s\r\n' '[S]' 'A=1' 'B=2' >"$d/w2.ini"
  printf '%s\r\n' '; head' '[S]' 'A=1' '; note' '' 'B=2' '[T]' 'C=3' >"$d/w3.ini"
  : >"$d/w4.ini"
}
make_files "$scratch/linux"
make_files "$scratch/windows"

QUORVEL_SYSTEM_LOCALE=en_US "$QV_LINUX_QUERY" "$scratch/linux" <"$here/ini_queries.txt" \
  >"$scratch/linux.out"
windows_folder="Z:${scratch//\//\\}\\windows"
"${wine_run[@]}" "$QV_WINDOWS_QUERY" "$windows_folder" <"$here/ini_queries.txt" |
  tr -d '\r' >"$scratch/windows.out"

# The answers that differ, as "line|linux answer|windows answer".
paste -d '\n' "$scratch/linux.out" "$scratch/windows.out" | paste -d '\t' - - |
  awk -F '\t' '$1 != $2 { print $1 "\t" $2 }' >"$scratch/differences"
expected=$(grep -v '^#' "$here/ini_differences.txt" | grep -v '^$' || true)
if [[ "$(cat "$scratch/differences")" != "$expected" ]]; then
  echo "ini_compare: the answers differ from the recorded differences"
  echo "-- differences (Linux<TAB>Windows):"
  cat "$scratch/differences"
  echo "-- recorded:"
  printf '%s\n' "$expected"
  exit 1
fi
echo "ini_compare: $(grep -c . "$scratch/linux.out") answers agree, $(grep -c . "$scratch/differences") recorded differences"
