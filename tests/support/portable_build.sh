# The portable preset's Qv32 and bitshim, as tools/make-disc puts them on a disc: built in a
# folder of the test build's own ("portable-disc" beside its bin folder), the first time in
# a minute or so, then at once. Source it and call portable_build BIN_DIR LOG_FOLDER; it
# prints the build folder, or fails with the logs in LOG_FOLDER. Tests that call it share
# the folder and take the ctest resource lock "portable_build".
portable_build() {
  local bin_dir=$1 logs=$2 source_dir build_dir
  source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  build_dir=$(dirname "$bin_dir")/portable-disc
  if [[ ! -f $build_dir/CMakeCache.txt ]]; then
    (cd "$source_dir" && cmake --preset portable -B "$build_dir") \
      >"$logs/portable-configure.log" 2>&1 || return 1
  fi
  cmake --build "$build_dir" --target Qv32 bitshim >"$logs/portable-build.log" 2>&1 || return 1
  echo "$build_dir"
}
