#!/bin/sh
# Checks what `cmake --install` and `cpack -G DEB` make of a build tree: the installed files, the
# installed program's --version, the package's file list, changelog and dependencies, the
# "editor" alternative its maintainer scripts register and remove (in a scratch root), and what
# lintian says of it when lintian is installed.
# Usage: check_install_package.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The install tree.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in bin/plok share/man/man1/plok.1.gz share/doc/plok/README.md share/doc/plok/changelog.gz \
            share/doc/plok/third-party-licenses.txt share/doc/plok/copyright; do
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
            ./usr/share/doc/plok/changelog.gz ./usr/share/doc/plok/third-party-licenses.txt \
            ./usr/share/doc/plok/copyright; do
  printf '%s\n' "$contents" | grep -qx -- "$file" || fail "package lacks $file"
done
printf '%s\n' "$contents" | grep -q '^\./usr/\(lib\|include\|local\)' && fail "package holds more than the program"
[ "$(dpkg-deb -f "$deb" Package)" = plok ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Provides)" = editor ] || fail "Provides: $(dpkg-deb -f "$deb" Provides)"
[ "$(dpkg-deb -f "$deb" Recommends)" = "xclip, git, diffutils, ca-certificates" ] ||
  fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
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

# The self-update loads the HTTP client (it needs the options 7.85.0 brought) and OpenSSL at run
# time, the guess by content libmagic and the paint files libbz2, so no link line names them.
for package in "libcurl4 (>= 7.85.0)" libssl3 libmagic1 libbz2-1.0; do
  printf '%s\n' "$depends" | tr ',' '\n' | grep -qx " *$package" || fail "Depends lacks $package: $depends"
done

# The changelog is Debian's, its newest entry the package's version (a development build has none).
version=$(dpkg-deb -f "$deb" Version)
mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
gzip -dc "$work/root/usr/share/doc/plok/changelog.gz" > "$work/changelog"
newest=$(dpkg-parsechangelog -l "$work/changelog" -S Version) || fail "changelog.gz is no Debian changelog"
case "$version" in
  0~dev) ;;
  *) [ "$newest" = "$version" ] || fail "changelog's newest entry is $newest, the package is $version" ;;
esac

# The maintainer scripts, run against the unpacked package in a scratch root: the alternative
# comes with "configure" below nano's priority (40) and goes with "remove".
dpkg-deb -e "$deb" "$work/control"
mkdir -p "$work/root/var/lib/dpkg/alternatives" "$work/root/etc/alternatives" "$work/bin" "$work/root/var/log"
printf '#!/bin/sh\nexec /usr/bin/update-alternatives --root "%s" --log /dev/null "$@"\n' "$work/root" \
  > "$work/bin/update-alternatives"
chmod +x "$work/bin/update-alternatives"
alternatives() { PATH="$work/bin:$PATH" update-alternatives "$@"; }
PATH="$work/bin:$PATH" sh "$work/control/postinst" configure >/dev/null || fail "postinst configure failed"
registered=$(alternatives --query editor 2>/dev/null | grep -A1 '^Alternative: /usr/bin/plok$')
priority=$(printf '%s\n' "$registered" | sed -n 's/^Priority: //p')
[ -n "$priority" ] && [ "$priority" -lt 40 ] || fail "postinst registered no editor alternative below 40: $registered"
[ "$(readlink "$work/root/usr/bin/editor")" = /etc/alternatives/editor ] || fail "no /usr/bin/editor link"
PATH="$work/bin:$PATH" sh "$work/control/prerm" remove >/dev/null || fail "prerm remove failed"
alternatives --query editor 2>/dev/null | grep -q '^Alternative: /usr/bin/plok$' && fail "prerm left the alternative"

# lintian, when installed: neither errors nor warnings. Only a Release build carries the hardening
# flags, so other builds leave those tags aside.
if command -v lintian >/dev/null; then
  suppress=""
  grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" ||
    suppress="--suppress-tags hardening-no-relro,hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-pie"
  # shellcheck disable=SC2086
  lintian --fail-on error,warning $suppress "$deb" >"$work/lintian" 2>&1 || fail "lintian: $(cat "$work/lintian")"
fi

[ "$failures" -eq 0 ] && echo "install tree and package are complete"
exit "$failures"
