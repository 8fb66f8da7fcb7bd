#!/usr/bin/env bash
# Makes the Debian package of the programs built in BUILD_DIR:
#   dist/make-deb.sh BUILD_DIR OUT_DIR
# The programs, man pages and shell function come from `cmake --install`
# (stripped), the rest from dist/deb/. Depends: arj and what the programs
# link (dpkg-shlibdeps). Prints the path of the package it wrote.
set -euo pipefail

[ $# = 2 ] || { echo "usage: $0 BUILD_DIR OUT_DIR" >&2; exit 2; }
build_dir=$(cd "$1" && pwd)
out_dir=$(cd "$2" && pwd)
dist=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$dist")

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $build_dir" >&2; exit 1; }
arch=$(dpkg --print-architecture)
package=vornarj

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
umask 022

DESTDIR=$root cmake --install "$build_dir" --prefix /usr --strip >/dev/null
gzip -9n "$root"/usr/share/man/man1/*.1

doc=$root/usr/share/doc/$package
mkdir -p "$doc"
install -m 644 "$repo/README.md" "$doc/README.md"
install -m 644 "$dist/deb/copyright" "$doc/copyright"
sed "s/@VERSION@/$version/" "$dist/deb/changelog.in" | gzip -9n >"$doc/changelog.gz"

# What the programs link, as dpkg-shlibdeps finds it from a minimal source
# package description.
mkdir -p "$work/src/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$package" "$package" >"$work/src/debian/control"
shlibs=$(cd "$work/src" && dpkg-shlibdeps -O "$root"/usr/bin/* 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
depends="arj${shlibs:+, $shlibs}"

mkdir -p "$root/DEBIAN"
size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" -e "s/@DEPENDS@/$depends/" \
  "$dist/deb/control.in" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

deb=$out_dir/${package}_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
