#!/usr/bin/env bash
# Sets up a Debian machine, builds, and then runs the menu program or the tests.
#   ./build.sh run     install what is missing, build, start vornarj here
#   ./build.sh test    install what is missing, build, run every test
#   ./build.sh bench   install what is missing, build, run the benchmarks
# BUILD_DIR (default: build) and SANITIZE=1 (address and undefined) are honoured.
set -euo pipefail

here=$(pwd)
repo=$(cd "$(dirname "$0")" && pwd)
mode=${1:-run}
build_dir=${BUILD_DIR:-$repo/build}

packages=(cmake g++ make pkg-config libncurses-dev libgtest-dev libgmock-dev
          libvterm-dev libbenchmark-dev arj dialog)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  if [ "$(id -u)" = 0 ]; then
    apt-get update -qq && apt-get install -y -qq "${missing[@]}"
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo apt-get update -qq && sudo apt-get install -y -qq "${missing[@]}"
  else
    echo "Some Debian packages are missing. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

cmake_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
[ "${SANITIZE:-0}" = 1 ] && cmake_flags+=(-DVORN_SANITIZE=ON)
cmake -S "$repo" -B "$build_dir" "${cmake_flags[@]}" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"

case "$mode" in
  run)
    cd "$here"
    if [ -x "$build_dir/bin/vornarj" ]; then exec "$build_dir/bin/vornarj"; fi
    exec "$build_dir/bin/console_demo"
    ;;
  test)
    ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600
    ;;
  bench)
    for b in "$build_dir"/bin/bench_*; do [ -x "$b" ] && "$b"; done
    ;;
  *)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
