# Shared by scripts/run and scripts/test: installs the missing Debian packages and builds a preset.
#
# PRISMVALE_JOBS=N   compile with N jobs (default: every core); a machine with little memory wants fewer, about
#                    one job per 2 GB
# PRISMVALE_WERROR=ON   treat compiler warnings as errors, as CI does (.ci/run sets it)
# shellcheck shell=bash
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=${PRISMVALE_JOBS:-$(nproc)}

# A line of the set-up's own, in bold on a terminal.
say() {
  if [ -t 2 ]; then printf '\033[1m%s\033[0m\n' "$*" >&2; else printf '%s\n' "$*" >&2; fi
}

install_packages() {
  local wanted missing=()
  wanted=$(grep -v '^\s*#' "$ROOT/scripts/packages.txt" | xargs)
  if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    say "This is not a Debian-like system (no apt-get), so nothing is installed: make sure the equivalents of"
    say "scripts/packages.txt are there (clang 19, CMake, Ninja, SDL2, ...); the build says what it misses."
    return
  fi
  for package in $wanted; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      say "${#missing[@]} Debian packages are missing, and installing them needs root, but there is no sudo."
      say "Run this as root, or have an administrator run:"
      echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
      exit 1
    fi
    sudo=(sudo)
    say "Installing needs root: sudo may ask for your password."
  fi
  say "Installing ${#missing[@]} Debian packages: ${missing[*]}"
  say "On a fresh system that is several hundred megabytes to download (apt says how much) and a few minutes."
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# Stops with advice when the game would have no display to open its window on.
check_display() {
  [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && return
  [ -n "${SDL_VIDEODRIVER:-}" ] && return
  say "No display: DISPLAY and WAYLAND_DISPLAY are not set, so the game would have nowhere to open its window."
  say "Run this in a terminal of your desktop (over ssh: ssh -X), or run scripts/test, which needs no display."
  exit 1
}

# build PRESET [TARGET...]
build() {
  local preset=$1
  shift
  export CCACHE_DIR=${CCACHE_DIR:-$ROOT/build/ccache}
  local configure=(cmake --preset "$preset" -S "$ROOT")
  [ -z "${PRISMVALE_WERROR:-}" ] || configure+=("-DPRISMVALE_WERROR=$PRISMVALE_WERROR")
  if [ ! -f "$ROOT/build/$preset/build.ninja" ]; then
    say "First build of $preset: it compiles about 700 files and packs the pictures; on 4 cores that takes"
    say "roughly 30 minutes (much less once build/ccache holds them) and about 3 GB of disk in build/$preset."
    "${configure[@]}" >/dev/null
  elif [ -n "${PRISMVALE_WERROR:-}" ]; then
    "${configure[@]}" >/dev/null
  fi
  local targets=()
  for target in "$@"; do targets+=(--target "$target"); done
  cmake --build "$ROOT/build/$preset" -j "$JOBS" "${targets[@]}"
}
