#!/usr/bin/env bash
# Sets up a Debian machine, builds, and then runs the menu program, the
# tests or the benchmarks, or makes the Debian package.
#   ./build.sh run     install what is missing, build the programs, start vornarj here
#   ./build.sh test    install what is missing, build, run every test, fuzz a little
#   ./build.sh bench   install what is missing, build, run the benchmarks
#   ./build.sh deb     install what is missing, build a release, make the .deb here
#   ./build.sh fresh   as root: the run and test commands in a new minimal Debian root
# Each mode configures what it builds: run and deb the three programs only,
# test everything with the tests on, bench the benchmarks.
# BUILD_DIR (default: build, or build-asan with SANITIZE=1) and SANITIZE=1
# (address and undefined) are honoured; a build directory keeps the setting
# it was made with. FUZZ_SECONDS (default 15) is each fuzz target's run in
# test mode; 0 skips fuzzing.
set -euo pipefail

usage() {
  sed -n '2,14s/^# \{0,1\}//p' "$0" >&2
  exit 2
}

here=$(pwd)
repo=$(cd "$(dirname "$0")" && pwd)
mode=${1:-run}
case "$mode" in run | test | bench | deb | fresh) ;; *) usage ;; esac
[ $# -le 1 ] || usage

sanitize=${SANITIZE:-0}
case "$sanitize" in 0 | 1) ;; *) echo "SANITIZE is 0 or 1" >&2; exit 2 ;; esac
if [ "$sanitize" = 1 ]; then
  build_dir=${BUILD_DIR:-$repo/build-asan}
  sanitize_flag=ON
else
  build_dir=${BUILD_DIR:-$repo/build}
  sanitize_flag=OFF
fi
# A build directory made with the other setting is refused rather than
# silently built the other way.
if [ -f "$build_dir/CMakeCache.txt" ]; then
  made=$(sed -n 's/^VORN_SANITIZE:BOOL=//p' "$build_dir/CMakeCache.txt")
  if [ -n "$made" ] && [ "$made" != "$sanitize_flag" ]; then
    echo "$build_dir was configured with VORN_SANITIZE=$made; use another BUILD_DIR" >&2
    exit 2
  fi
fi

# What each mode needs from Debian: the programs' build and arj, and what
# the mode adds. The fresh-machine check needs only debootstrap and git here;
# everything else is installed inside the root it makes.
programs=(cmake g++ make pkg-config libncurses-dev arj)
case "$mode" in
  run)
    configure_build -DVORN_TESTS=OFF -DVORN_BENCH=OFF
    cmake --build "$build_dir" -j "$(nproc)" --target vornarj vorn vorncmd
    cd "$here"
    exec "$build_dir/bin/vornarj"
    ;;
  test)
    configure_build -DVORN_TESTS=ON -DVORN_BENCH=ON
    cmake --build "$build_dir" -j "$(nproc)"
    # The fuzz runs come first so that the test runner's summary is the last word.
    fuzz
    ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$(nproc)" --timeout 600
    ;;
  bench)
    configure_build -DVORN_TESTS=OFF -DVORN_BENCH=ON
    cmake --build "$build_dir" -j "$(nproc)"
    for b in "$build_dir"/bin/bench_*; do [ -x "$b" ] && "$b"; done
    ;;
  deb)
    # A release build of its own, so that the package never holds a
    # sanitizer or debugging build.
    # Debian's hardening flags, as a package build would set them.
    deb_dir=$repo/build-deb
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
      LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
      configure "$deb_dir" -DCMAKE_BUILD_TYPE=Release -DVORN_TESTS=OFF -DVORN_BENCH=OFF
    cmake --build "$deb_dir" -j "$(nproc)" --target vornarj vorn vorncmd
    "$repo/dist/make-deb.sh" "$deb_dir" "$here"
    ;;
  fresh)
    exec "$repo/.ci/fresh-machine" "$repo"
    ;;
esac
