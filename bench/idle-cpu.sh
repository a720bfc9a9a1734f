#!/bin/sh
# Benchmark: how much of one CPU core the program uses while it waits for
# the user, in a real window under a virtual X display (Xvfb).
#   bench/idle-cpu.sh [BUILD_DIR] [SECONDS]
# Scenes: the main loop with the pointer still, and the File menu open.
set -e
BUILD=$(cd "${1:-build}" && pwd)
SECS=${2:-10}
HZ=$(getconf CLK_TCK)
DIR=$(mktemp -d)
trap 'kill $QPID $XPID 2>/dev/null; rm -rf "$DIR"' EXIT
cp "$BUILD/hzk16" "$BUILD/egavga.bgi" "$DIR/"
printf 'larkspen\r\nNOFILE.GSG\r\n' > "$DIR/quilmara.dat"
N=91
while [ -e /tmp/.X$N-lock ]; do N=$((N + 1)); done
Xvfb :$N -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
XPID=$!
sleep 1
export DISPLAY=:$N
(cd "$DIR" && QUILMARA_DISPLAY=window QUILMARA_SCALE=1 exec "$BUILD/quilmara") &
QPID=$!
sleep 2
WID=$(xdotool search --name 'Quilmara$' | head -n 1)

cpu() { awk '{print $14 + $15}' /proc/$QPID/stat; }
measure() {
  a=$(cpu)
  sleep "$SECS"
  b=$(cpu)
  echo "$1: $(awk -v t=$((b - a)) -v hz="$HZ" -v s="$SECS" 'BEGIN { printf "%.2f", 100 * t / hz / s }') % of one core over $SECS s"
}

xdotool mousemove --window "$WID" 320 240
sleep 0.5
measure "main loop, pointer still over the canvas"
xdotool mousemove --window "$WID" 55 30 click 1
sleep 0.5
measure "File menu open"
