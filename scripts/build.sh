#!/usr/bin/env bash
# Configures and builds one tree, after installing what the build needs.
# Usage: scripts/build.sh DIR [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/compiler_cache.sh
dir=$1; shift
cmake -S . -B "$dir" -G Ninja -DPLOK_VERSION=1.0.3 "${launcher[@]}" "$@" >/dev/null
cmake --build "$dir"
