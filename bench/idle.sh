#!/usr/bin/env bash
# What GYROLUX costs while it waits, and how fast its batch build is:
#   - the CPU share of each waiting state of the window program, on a virtual X display
#     (Xvfb, 1366 x 768) driven with xdotool;
#   - the window program's peak memory (VmHWM);
#   - how long a key takes to reach the screen (when strace is installed);
#   - `gyrolux build` of a 1300-facet vase to STL, against OpenSCAD's rotate_extrude export of
#     the same 14 points at $fn=100 when openscad is installed.
# Runs by hand, not in the test command:
#   bench/idle.sh [GYROLUX_BINARY]        (default build/app/gyrolux)
# SECONDS_PER_STATE (default 5) sets how long each waiting state is measured; BUILD_RUNS
# (default 20) how often each batch build runs (OpenSCAD at most 9 times). Screenshots of
# every state measured are kept in the folder printed at the end, so that a figure can be
# checked against what was on the screen.
set -euo pipefail

binary=$(realpath "${1:-build/app/gyrolux}")
seconds=${SECONDS_PER_STATE:-5}
runs=${BUILD_RUNS:-20}
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "idle.sh: $tool is needed" >&2; exit 1; }
done
[ -x "$binary" ] || { echo "idle.sh: no program at $binary" >&2; exit 1; }

work=$(mktemp -d /tmp/gyrolux-idle-XXXXXX)
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# A 14-point vase standing on the spin axis (pixel positions; 0.01 model units a pixel).
# 13 bands at 100 segments make the full 1300 facets.
vase_pixels=(0,400 100,400 150,370 180,320 190,260 170,200 130,150 90,110 80,80 90,55
             110,40 110,30 60,30 0,30)
{
  printf '%5d %13.5f %13.5f\n' 14 0.01 0.01
  i=0
  for p in "${vase_pixels[@]}"; do
    px=${p%,*} py=${p#*,}
    printf '%5d %6d %6d %13.5f %13.5f\n' "$i" "$px" "$py" \
      "$(echo "$px * 0.01" | bc -l)" "$(echo "2.39 - $py * 0.01" | bc -l)"
    i=$((i + 1))
  done
} > "$work/VASE.PRF"

# Total CPU time of every thread of a process, in nanoseconds.
cpu_ns() {
  local total=0 t
  for t in /proc/"$1"/task/*/schedstat; do
    read -r run _ < "$t" || true
    total=$((total + run))
  done
  echo "$total"
}

# --- Waiting states ---------------------------------------------------------------------
exec {fd}<> <(:)
# -noreset: a reset when the last client leaves would drop a connection being made meanwhile.
Xvfb -displayfd "$fd" -screen 0 1366x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 30 display_number <&"$fd" || { echo "idle.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display_number" SDL_VIDEODRIVER=x11
unset WAYLAND_DISPLAY

(cd "$work" && exec "$binary" >"$work/gyrolux.log" 2>&1) &
program_pid=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^GYROLUX' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "idle.sh: no GYROLUX window" >&2; cat "$work/gyrolux.log" >&2; exit 1; }
xdotool windowfocus --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window $WIDTH x $HEIGHT at ($X, $Y) on a 1366 x 768 screen"

keys() { xdotool key --clearmodifiers --delay 100 "$@"; sleep 0.5; }
# Lets a state settle, then measures the program's CPU share over SECONDS_PER_STATE.
measure() {
  local name=$1 shot=$2
  sleep 1
  local before after
  before=$(cpu_ns "$program_pid")
  sleep "$seconds"
  after=$(cpu_ns "$program_pid")
  import -window "$window" "$work/$shot.png" 2>/dev/null || true
  printf '  %-28s %6.2f %% of a core\n' "$name" \
    "$(echo "($after - $before) / ($seconds * 10000000)" | bc -l)"
}

# How long a key takes from the X server to the program's next picture: from the read of the
# KeyPress event (X event type 2) to the next shared-memory PutImage request (MIT-SHM, major
# opcode 130, minor 3), as strace sees the program's X connection. Empty without strace.
key_to_picture_ms() {
  command -v strace >/dev/null || return 0
  local trace="$work/key-$1.trace"
  strace -ttt -xx -e trace=recvmsg,read,writev -o "$trace" -p "$program_pid" 2>/dev/null &
  local tracer=$!
  sleep 0.5
  xdotool key --clearmodifiers "$1"
  sleep 0.5
  kill "$tracer"
  wait "$tracer" 2>/dev/null || true
  awk '!key && /iov_base="\\x02/ { key = $1 }
       key && /writev/ && /iov_base="\\x82\\x03/ { printf "%.1f", ($1 - key) * 1000; exit }' "$trace"
}

echo "CPU share while waiting (${seconds} s each):"
measure "start screen" start
keys space
measure "menu bar" bar
latency=$(key_to_picture_ms p)
sleep 0.5
measure "pull-down" pulldown
keys F1
measure "help" help
keys Escape r
measure "entry field" entry
xdotool type --delay 50 VASE.PRF
keys Return Escape i
measure "Info" info
keys space p d
xdotool mousemove --window "$window" $((WIDTH / 3)) $((HEIGHT / 3))
measure "editor, pointer still" editor
xdotool click 3
sleep 0.5
keys Escape s r
measure "viewer" viewer
keys space Escape
peak_kb=$(awk '/^VmHWM/ { print $2 }' /proc/"$program_pid"/status)
[ -n "$latency" ] && echo "a key (p on the menu bar) to the picture it brings: $latency ms (one frame: 16.7 ms)"
keys q
wait "$program_pid" || true
program_pid=""
echo "peak memory of the window program: $((peak_kb / 1024)) MB ($peak_kb kB)"

# --- Batch build against OpenSCAD ---------------------------------------------------------
# Median wall time of a command over N runs, in milliseconds: the other work on a shared
# machine lengthens some runs, which a mean would count.
median_ms() {
  local n=$1
  shift
  local start end times=()
  for _ in $(seq "$n"); do
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    times+=("$(echo "($end - $start) * 1000" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

if command -v openscad >/dev/null; then
  {
    printf 'rotate_extrude($fn = 100) polygon(points = ['
    sep=""
    for p in "${vase_pixels[@]}"; do
      px=${p%,*} py=${p#*,}
      printf '%s[%s, %s]' "$sep" "$(echo "$px * 0.01" | bc -l)" "$(echo "2.39 - $py * 0.01" | bc -l)"
      sep=", "
    done
    printf ']);\n'
  } > "$work/vase.scad"
else
  echo "OpenSCAD is not installed: no comparison (apt-get install openscad)"
fi

# Both programs write their STL into one folder, side by side. gyrolux flushes the finished file
# to the disk before it replaces the old one, which OpenSCAD does not; on a RAM disk
# (/dev/shm) that flush costs nothing, so the second comparison shows the work alone.
compare_batch() {
  local folder=$1 where=$2
  local gyrolux_ms openscad_ms openscad_runs=$(( runs < 9 ? runs : 9 ))
  gyrolux_ms=$(median_ms "$runs" "$binary" build "$work/VASE.PRF" -o "$folder/vase.stl" --segments 100)
  printf 'gyrolux build, 1300-facet vase to STL %s: %.1f ms (median of %d)\n' "$where" "$gyrolux_ms" "$runs"
  command -v openscad >/dev/null || return 0
  openscad_ms=$(median_ms "$openscad_runs" openscad -o "$folder/vase-openscad.stl" "$work/vase.scad")
  printf 'OpenSCAD rotate_extrude export, same 14 points at $fn=100: %.1f ms (median of %d)\n' \
    "$openscad_ms" "$openscad_runs"
  printf '  OpenSCAD takes %.1f times as long\n' "$(echo "$openscad_ms / $gyrolux_ms" | bc -l)"
}
"$binary" build "$work/VASE.PRF" -o "$work/vase.stl" --segments 100 | sed -n 1p
compare_batch "$work" "in $work"
if ram=$(mktemp -d /dev/shm/gyrolux-idle-XXXXXX 2>/dev/null); then
  compare_batch "$ram" "on a RAM disk"
  rm -rf "$ram"
fi
trap - EXIT
cleanup
echo "screenshots and files: $work"
