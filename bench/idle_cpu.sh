#!/bin/bash
# What the game costs standing still: the share of a core the game (and the X server) uses over a
# while in level 0, in a 1920 x 1200 window under Xvfb, with the free data set and the given
# tarnvale.ini lines. Nothing is pressed, so the player stands where the level starts.
#
#   bench/idle_cpu.sh [--seconds N] [--game PATH] [setting = value ...]
#   bench/idle_cpu.sh smooth=off render_threads=4
#
# Prints one line: the settings, then "game X.X %  X server Y.Y %" (utime + stime from /proc over
# the time, after four seconds of start-up). Needs Xvfb (the xvfb package) and a built game and
# mkdata (build/release by default). Run it a few times and compare medians: the machine may be
# shared.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
seconds=10
game="$here/build/release/tarnvale"
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --game) game=$2; shift 2 ;;
    *) break ;;
  esac
done
mkdata="$(dirname "$game")/mkdata"
for tool in "$game" "$mkdata"; do
  [ -x "$tool" ] || { echo "idle_cpu: $tool is not built" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "idle_cpu: Xvfb is missing (apt-get install xvfb)" >&2; exit 1; }

work=$(mktemp -d)
xpid=""
gpid=""
cleanup() {
  for pid in $gpid $xpid; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$mkdata" "$work" --set bk6 >/dev/null 2>&1
: > "$work/tarnvale.ini"
for setting in "$@"; do
  printf '%s = %s\n' "${setting%%=*}" "${setting#*=}" >> "$work/tarnvale.ini"
done

# A display number nobody uses.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -noreset -screen 0 1920x1200x24 >/dev/null 2>&1 &
xpid=$!
sleep 1
(cd "$work" && DISPLAY=":$display" SDL_AUDIODRIVER=dummy exec "$game" --tedlevel 0 --nowait --windowed \
  --res 1920 1200 --configdir "$work" >"$work/game.log" 2>&1) &
gpid=$!
sleep 4
kill -0 "$gpid" 2>/dev/null || { echo "idle_cpu: the game ended early:" >&2; cat "$work/game.log" >&2; exit 1; }

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
g0=$(ticks "$gpid"); x0=$(ticks "$xpid"); t0=$(date +%s.%N)
sleep "$seconds"
g1=$(ticks "$gpid"); x1=$(ticks "$xpid"); t1=$(date +%s.%N)
hz=$(getconf CLK_TCK)
awk -v g="$((g1 - g0))" -v x="$((x1 - x0))" -v t0="$t0" -v t1="$t1" -v hz="$hz" -v what="$*" \
  'BEGIN { t = t1 - t0; printf "%s: game %.1f %%  X server %.1f %%\n", (what == "" ? "defaults" : what), 100 * g / hz / t, 100 * x / hz / t }'
