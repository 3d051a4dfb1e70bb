# Shared by scripts/play and scripts/test: installs what is missing, configures and builds.
# Source it; it defines functions and changes nothing by itself.
set -euo pipefail

TARNVALE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TARNVALE_JOBS=${TARNVALE_JOBS:-$(nproc 2>/dev/null || echo 2)}

# Debian packages that building and playing need (scripts/play installs these alone).
TARNVALE_PACKAGES=(build-essential cmake pkg-config
  libsdl1.2-dev libsdl-mixer1.2-dev libadplug-dev libpng-dev zlib1g-dev)
# And what the tests need besides (scripts/test): the fuzzing compiler and runtime, the test and
# benchmark libraries, the checks of the installed tree and the package (they validate the desktop
# entry, metadata, manual pages, changelog and the package itself, with lintian), and a virtual
# screen for the whole-program tests.
TARNVALE_TEST_PACKAGES=(clang libclang-rt-dev libgtest-dev libbenchmark-dev
  desktop-file-utils appstream man-db groff-base dpkg-dev file
  xvfb xdotool lintian)

install_missing_packages() {
  local missing=()
  local pkg
  for pkg in "${TARNVALE_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_and_build BUILD_DIR [cmake options...]: configures and builds everything.
configure_and_build() {
  local dir=$1; shift
  cmake -S "$TARNVALE_ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$TARNVALE_JOBS"
}

# configure_and_build_targets BUILD_DIR "TARGET..." [cmake options...]: builds only those targets.
configure_and_build_targets() {
  local dir=$1 targets=$2; shift 2
  cmake -S "$TARNVALE_ROOT" -B "$dir" "$@" >/dev/null
  # shellcheck disable=SC2086 # the target names are words
  cmake --build "$dir" -j "$TARNVALE_JOBS" --target $targets
}

# The libFuzzer options every run shares. The engine-level targets keep the engine's memory from one
# input to the next, so leaks are not looked for (ASAN_OPTIONS=detect_leaks=0 with every run), and
# libFuzzer's own leak pass, which runs every input that allocates more than it frees a second
# time, is off as well.
# shellcheck disable=SC2034 # used by scripts/test and scripts/fuzz
TARNVALE_FUZZ_OPTIONS=(-detect_leaks=0 -rss_limit_mb=2048 -timeout=10)

# fuzz_max_len_option TARGET: the file readers' inputs stay below 64 KiB (their seeds include small
# complete files), so each run stays short; the engine-level targets take what their seeds need.
fuzz_max_len_option() {
  case "$1" in
    page_file | map_file | graphics_file | audio_file | expansions) echo "-max_len=65536" ;;
    *) echo "" ;;
  esac
}
