#!/usr/bin/env bash
# Sets up a Debian machine, builds, and then runs the menu program, the
# tests or the benchmarks, or makes the Debian package.
#   ./build.sh run     install what is missing, build the programs, start vornarj here
#   ./build.sh test    install what is missing, build, run every test, fuzz a little
#   ./build.sh bench   install what is missing, build, run the benchmarks
#   ./build.sh deb     install what is missing, make the Debian package here from debian/
#   ./build.sh fresh   as root: the run and test commands in a new minimal Debian root
# Each mode configures what it builds: run the three programs only, test
# everything with the tests on, bench the benchmarks; deb builds through
# debian/ with dpkg-buildpackage in a clean copy of the tree.
# BUILD_DIR (default: build, or build-asan with SANITIZE=1) and SANITIZE=1
# (address and undefined) are honoured; a build directory keeps the setting
# it was made with. FUZZ_SECONDS (default 15) is each fuzz target's run in
# test mode; 0 skips fuzzing.
set -euo pipefail

usage() {
  sed -n '2,15s/^# \{0,1\}//p' "$0" >&2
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
# What building and checking the Debian package takes beyond the programs'
# build (debian/control's Build-Depends are among these).
debian_package=(build-essential dpkg-dev debhelper lintian)
case "$mode" in
  run) packages=("${programs[@]}") ;;
  test) packages=("${programs[@]}" "${debian_package[@]}" libgtest-dev libgmock-dev libvterm-dev zsh mandoc
                  tmux clang-16 libclang-rt-16-dev) ;;
  bench) packages=("${programs[@]}" libvterm-dev dialog whiptail strace) ;;
  deb) packages=("${programs[@]}" "${debian_package[@]}") ;;
  fresh) packages=(debootstrap git) ;;
esac

if [ "$mode" = fresh ] && [ "$(id -u)" != 0 ]; then
  echo "./build.sh fresh needs root: it makes a Debian root with debootstrap and mounts into it" >&2
  exit 1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt_install=(apt-get install -y -qq --no-install-recommends "${missing[@]}")
  installed=yes
  if [ "$(id -u)" = 0 ]; then
    { apt-get update -qq && "${apt_install[@]}"; } || installed=no
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    { sudo apt-get update -qq && sudo "${apt_install[@]}"; } || installed=no
  else
    echo "Missing Debian packages: ${missing[*]}. Install what ./build.sh $mode needs with:" >&2
    echo "  sudo apt-get install --no-install-recommends ${packages[*]}" >&2
    exit 1
  fi
  if [ "$installed" = no ]; then
    echo "./build.sh $mode: apt-get could not install ${missing[*]}" >&2
    exit 1
  fi
fi

# cmake with the mode's options, quiet when it succeeds; when it fails, its
# whole output and then what it did not find, with the Debian package that
# has it.
configure() {
  local dir=$1 log name found=()
  shift
  log=$(mktemp)
  if cmake -S "$repo" -B "$dir" "$@" >"$log" 2>&1; then
    rm -f "$log"
    return
  fi
  cat "$log" >&2
  while read -r name; do
    case "$name" in
      tinfo) found+=("tinfo (libncurses-dev)") ;;
      vterm) found+=("vterm (libvterm-dev)") ;;
      GTest) found+=("GTest (libgtest-dev)") ;;
      *) found+=("$name") ;;
    esac
  done < <(sed -n -e "s/.*No package '\([^']*\)' found.*/\1/p" -e "s/.*Package '\([^']*\)'.* not found.*/\1/p" \
             -e 's/.*Could NOT find \([^ ]*\).*/\1/p' "$log" | sort -u)
  rm -f "$log"
  if ((${#found[@]})); then
    echo "./build.sh $mode: configuring $dir failed; not found: $(printf '%s, ' "${found[@]}" | sed 's/, $//')" >&2
  else
    echo "./build.sh $mode: configuring $dir failed" >&2
  fi
  exit 1
}

# The build directory of run, test and bench, configured with what the mode
# builds; one directory serves them all.
configure_build() {
  configure "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE="$sanitize_flag" "$@"
}

# A short run of each fuzz target, built with clang's libFuzzer in a build
# directory of its own; skipped with a line saying why when there is none.
fuzz() {
  local seconds=${FUZZ_SECONDS:-15} clang fuzz_dir
  # Absolute: the resolver and command line targets work in a tree of their own.
  fuzz_dir=$(realpath -m "$build_dir-fuzz")
  local targets=(fuzz_key_decoder fuzz_file_names fuzz_file_lines fuzz_resolver fuzz_command_line fuzz_alias_table)
  if [ "$seconds" = 0 ]; then echo "fuzzing: skipped (FUZZ_SECONDS=0)"; return; fi
  clang=$(command -v clang++-16 clang++-17 clang++-18 clang++-19 | head -n 1 || true)
  if [ -z "$clang" ]; then echo "fuzzing: skipped (no clang++ 16 or later)"; return; fi
  configure "$fuzz_dir" -DCMAKE_CXX_COMPILER="$clang" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVORN_FUZZ=ON -DVORN_TESTS=OFF -DVORN_BENCH=OFF
  if ! grep -q '^VORN_HAVE_LIBFUZZER:INTERNAL=1' "$fuzz_dir/CMakeCache.txt"; then
    echo "fuzzing: skipped ($clang has no libFuzzer)"
    return
  fi
  cmake --build "$fuzz_dir" -j "$(nproc)" --target "${targets[@]}"
  # The targets run side by side, each in a process of its own, so the
  # whole run takes one target's time.
  local pids=() target i failed=0
  echo "fuzzing: ${targets[*]}, $seconds s each, side by side"
  for target in "${targets[@]}"; do
    mkdir -p "$fuzz_dir/corpus/$target"
    "$fuzz_dir/bin/$target" -max_total_time="$seconds" -artifact_prefix="$fuzz_dir/$target-" \
      "$fuzz_dir/corpus/$target" 2>"$fuzz_dir/$target.log" &
    pids+=("$!")
  done
  for i in "${!targets[@]}"; do
    if ! wait "${pids[$i]}"; then
      echo "fuzzing: ${targets[$i]} failed" >&2
      tail -n 40 "$fuzz_dir/${targets[$i]}.log" >&2
      failed=1
    fi
  done
  return "$failed"
}

# The Debian package, as a distribution builds it: dpkg-buildpackage in a
# clean copy of the tree (the files git knows, or the whole tree less its
# build directories where it is no checkout), so that nothing of a build
# here gets in and the tree is left as it was. The package, its debugging
# symbols, .buildinfo and .changes go into the directory this was called
# from; the path of the .deb is the last line.
make_deb() {
  local copy version arch
  # Global: the trap runs after the function has returned.
  deb_work=$(mktemp -d)
  trap 'rm -rf "$deb_work"' EXIT
  copy=$deb_work/vornarj
  mkdir "$copy"
  if git -C "$repo" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$repo" && git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
      xargs -0 -r cp -a --parents -t "$copy")
  else
    tar -C "$repo" --exclude='./build*' --exclude='./obj-*' -cf - . | tar -C "$copy" -xf -
  fi
  # The changelog's version, by the rule CMake reads it with; its message
  # where the top entry names none.
  if ! version=$(cd "$copy" && cmake -DCHANGELOG=debian/changelog -P cmake/changelog_version.cmake 2>&1); then
    echo "./build.sh deb: $version" >&2
    exit 1
  fi
  (cd "$copy" && dpkg-buildpackage -us -uc -b)
  arch=$(dpkg --print-architecture)
  mv -f "$deb_work"/vornarj_"$version"_"$arch".{deb,buildinfo,changes} \
    "$deb_work"/vornarj-dbgsym_"$version"_"$arch".deb "$here"/
  echo "$here/vornarj_${version}_${arch}.deb"
}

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
    make_deb
    ;;
  fresh)
    exec "$repo/.ci/fresh-machine" "$repo"
    ;;
esac
