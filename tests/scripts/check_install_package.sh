#!/bin/sh
# Checks what `cmake --install` and `cpack -G DEB` make of a build tree: the installed files, the
# installed program's --version, and the package's file list and dependencies.
# Usage: check_install_package.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The install tree.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in bin/plok share/man/man1/plok.1.gz share/doc/plok/README.md share/doc/plok/CHANGELOG.md \
            share/doc/plok/LICENSE share/doc/plok/third-party-licenses.txt share/doc/plok/copyright; do
  [ -f "$work/prefix/$file" ] || fail "install tree lacks $file"
done
version=$("$work/prefix/bin/plok" --version) || fail "plok --version ended with status $?"
case "$version" in
  "This is plok - a handy editor (version "*").") ;;
  *) fail "plok --version printed: $version" ;;
esac
man_page=$(gzip -dc "$work/prefix/share/man/man1/plok.1.gz")
for section in NAME SYNOPSIS OPTIONS KEYS "SPECIAL FILE NAMES" ENVIRONMENT "EXIT STATUS"; do
  printf '%s\n' "$man_page" | grep -qx ".SH \"*$section\"*" || fail "manual page lacks section $section"
done
for word in --headless --print --update --version chess.py .paint PLOK_UPDATE_SERVER; do
  printf '%s\n' "$man_page" | grep -q -- "$(printf '%s' "$word" | sed 's/-/\\\\-/g')" || fail "manual page lacks $word"
done

# The Debian package.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >/dev/null 2>&1
deb=$(ls "$work"/package/plok_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/plok ./usr/share/man/man1/plok.1.gz ./usr/share/doc/plok/README.md \
            ./usr/share/doc/plok/CHANGELOG.md ./usr/share/doc/plok/LICENSE \
            ./usr/share/doc/plok/third-party-licenses.txt ./usr/share/doc/plok/copyright; do
  printf '%s\n' "$contents" | grep -qx -- "$file" || fail "package lacks $file"
done
printf '%s\n' "$contents" | grep -q '^\./usr/\(lib\|include\|local\)' && fail "package holds more than the program"
[ "$(dpkg-deb -f "$deb" Package)" = plok ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Recommends)" = "xclip, git, diffutils" ] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
depends=$(dpkg-deb -f "$deb" Depends)
# Every library the program links must come from a package it depends on.
for library in $(readelf -d "$build/plok" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
  path=$(ldconfig -p | awk -v lib="$library" '$1 == lib {print $NF; exit}')
  real=$(readlink -f "$path")
  # dpkg knows a file under the path it shipped it at: /usr/lib/... or, merged into /usr, /lib/...
  package=$( (dpkg -S "$real" || dpkg -S "${real#/usr}") 2>/dev/null | head -1 | cut -d: -f1) || package=""
  [ -n "$package" ] || { fail "no package owns $library"; continue; }
  printf '%s\n' "$depends" | tr ',' '\n' | grep -q "^ *$package\( \|$\)" || fail "Depends lacks $package (for $library): $depends"
done

# The self-update loads the HTTP client at run time, so no link line names it.
printf '%s\n' "$depends" | tr ',' '\n' | grep -q "^ *libcurl4\( \|$\)" || fail "Depends lacks libcurl4: $depends"

[ "$failures" -eq 0 ] && echo "install tree and package are complete"
exit "$failures"
