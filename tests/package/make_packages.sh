#!/usr/bin/env bash
# Makes the Debian package twice with `build.sh deb`, at once, each in a
# clean copy of the tree under a scratch directory of its own (one of them
# deep, with blanks), into OUT/first and OUT/second, for the package tests
# to inspect, lint and compare byte for byte.
#   tests/package/make_packages.sh SOURCE_DIR OUT
# Where dpkg-buildpackage, debhelper or lintian is missing, OUT/missing
# says which and the package tests skip, saying so; under CI (CI=true),
# where `./build.sh test` has installed them, that is a failure.
set -euo pipefail

[ $# = 2 ] || { echo "usage: $0 SOURCE_DIR OUT" >&2; exit 2; }
source_dir=$1
out=$2
rm -rf "$out"
mkdir -p "$out"

missing=()
command -v dpkg-buildpackage >/dev/null || missing+=("dpkg-buildpackage (dpkg-dev)")
command -v dh >/dev/null || missing+=("dh (debhelper)")
command -v lintian >/dev/null || missing+=("lintian")
if ((${#missing[@]})); then
  message="missing: ${missing[*]}; ./build.sh test installs them (apt-get install dpkg-dev debhelper lintian)"
  echo "$message" >"$out/missing"
  echo "package tests: $message" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 0
fi

# Each build's own scratch directory, so the two build paths differ.
mkdir -p "$out/first" "$out/second" "$out/scratch/first" "$out/scratch/second/a deeper directory with blanks"
build() {
  local name=$1 scratch=$2
  (cd "$out/$name" && env -u DEB_BUILD_OPTIONS TMPDIR="$scratch" "$source_dir/build.sh" deb >"$out/$name.log" 2>&1) ||
    { echo "build.sh deb ($name) failed; its last lines:" >&2; tail -n 40 "$out/$name.log" >&2; return 1; }
}
build first "$out/scratch/first" &
first=$!
build second "$out/scratch/second/a deeper directory with blanks" &
second=$!
status=0
wait "$first" || status=1
wait "$second" || status=1
rm -rf "$out/scratch"
exit "$status"
