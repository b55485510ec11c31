# Sourced by the build scripts: sets `launcher` to the cmake arguments that compile through ccache
# when it is installed. Paths are hashed relative to the checkout, so that every clone on a
# machine (a CI run's fresh clone too) shares the same cache.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
  export CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
