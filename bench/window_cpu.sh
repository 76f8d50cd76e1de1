#!/usr/bin/env bash
# CPU of the game's window: the home screen of a returning player left alone, then a round
# played with a tap every 0.15 s. Runs the window on a virtual display (Xvfb) with the keys sent by xdotool, and prints
# the share of one core taken by the game and by the display server per second of each.
#
#   bench/window_cpu.sh [path/to/tapclimb] [seconds per measurement]
#
# Without Xvfb or xdotool it says so and exits 0 (nothing to measure here).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/rel/app/tapclimb}
seconds=${2:-10}

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "window_cpu: $tool is not installed (apt-get install xvfb xdotool); nothing measured"
    exit 0
  fi
done
if [[ ! -x $bin ]]; then
  echo "window_cpu: no game at $bin (build the tapclimb target, or give its path)" >&2
  exit 2
fi

work=$(mktemp -d)
xpid=""
gpid=""
cleanup() {
  [[ -n $gpid ]] && kill "$gpid" 2>/dev/null && wait "$gpid" 2>/dev/null
  [[ -n $xpid ]] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display and writes its number.
exec 3<> "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 100); do
  display=$(head -n1 "$work/displayfd" 2>/dev/null || true)
  [[ -n $display ]] && break
  sleep 0.1
done
if [[ -z ${display:-} ]]; then
  echo "window_cpu: the virtual display did not start" >&2
  exit 1
fi
export DISPLAY=":$display"

# A returning player: a first launch opens the tutorial, not the home screen. One round played
# headless leaves the data folder of a player who has played before.
if ! SDL_AUDIODRIVER=dummy "$bin" --headless --autoplay 1 --seed 1 --data-dir "$work/data" >"$work/first.log" 2>&1; then
  echo "window_cpu: the headless round that makes a returning player failed; its output:" >&2
  cat "$work/first.log" >&2
  exit 1
fi
SDL_AUDIODRIVER=dummy "$bin" --data-dir "$work/data" >"$work/game.log" 2>&1 &
gpid=$!
if ! window=$(timeout 20 xdotool search --sync --name '^tapclimb$' | head -n1) || [[ -z $window ]]; then
  echo "window_cpu: the game's window did not appear; its output:" >&2
  cat "$work/game.log" >&2
  exit 1
fi

ticks=$(getconf CLK_TCK)
cpu_of() {  # user + system ticks of a process
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}
# Prints the share of one core each process took over the given seconds.
measure() {
  local label=$1 g0 x0 t0 g1 x1 t1
  g0=$(cpu_of "$gpid"); x0=$(cpu_of "$xpid"); t0=$(date +%s.%N)
  sleep "$seconds"
  g1=$(cpu_of "$gpid"); x1=$(cpu_of "$xpid"); t1=$(date +%s.%N)
  awk -v l="$label" -v g=$((g1 - g0)) -v x=$((x1 - x0)) -v t0="$t0" -v t1="$t1" -v hz="$ticks" \
    'BEGIN { s = t1 - t0; printf "%-6s game %5.1f %% of one core, display server %5.1f %% (%.1f s)\n", l, 100 * g / hz / s, 100 * x / hz / s, s }'
}

sleep 3  # start-up and the stage's entrance are over
measure idle

# A round: Return starts it, then taps alternate sides every 0.15 s until the measurement ends
# (a wrong side costs a heart; when a round ends, the next Return starts another).
(
  while :; do
    xdotool key --window "$window" Return
    xdotool key --window "$window" Right
    sleep 0.15
    xdotool key --window "$window" Left
    sleep 0.15
  done
) >/dev/null 2>&1 &
tapper=$!
sleep 1
measure play
kill "$tapper" 2>/dev/null || true
wait "$tapper" 2>/dev/null || true
