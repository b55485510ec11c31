#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the package step and the editor need; only
# what is missing. A minimal Debian 12 has none of them, not even sudo or the certificate bundle.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config file dpkg-dev lintian sudo
  libbz2-dev libpcre2-dev libutf8proc-dev libgtksourceview-5-common libmagic-dev libexpat1-dev
  libcurl4-openssl-dev libssl-dev libcli11-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev
  xclip git diffutils python3 openssl ca-certificates
  clang libclang-rt-14-dev
)
if [ "${PLOK_WITH_BENCH_TOOLS:-0}" = 1 ]; then
  packages+=(vim kakoune micro nano bat python3-pygments source-highlight highlight time)
fi

# One query for all: the build script runs this before every build.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  grep -qx "$p install ok installed" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
