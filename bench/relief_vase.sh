#!/bin/sh
# A relief vase of about a million triangles to STL, as a whole process: examples/body.prf with
# examples/scales.png tiled round it, 1 mm deep, fading over 3 mm at the base and the rim. Prints
# the triangle count, the median wall time of RUNS runs of `gyrolux build` (default 9, after one
# run not counted), the fastest and slowest, the peak memory (GNU time), and whether the median
# is within the goal of 0.5 s; then the plain vase at 4096 segments beside it.
#
#   bench/relief_vase.sh BUILD_DIR [RUNS]
#
# BUILD_DIR is an optimized build (RelWithDebInfo) holding app/gyrolux. Needs GNU time
# (/usr/bin/time) and GNU date.
set -eu
build=$1
runs=${2:-9}
gyrolux=$build/app/gyrolux
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
relief="--relief $here/examples/scales.png --relief-depth 1 --relief-size 33,15 --relief-fade 3"

. "$here/bench/timing.sh"
ms() { awk "BEGIN { printf \"%.0f\", $1 / 1000 }"; }

report() {
  name=$1
  shift
  line=$("$gyrolux" build "$here/examples/body.prf" -o "$work/vase.stl" "$@")
  triangles=$(echo "$line" | sed 's/.*: \([0-9]*\) triangles.*/\1/')
  times_of "$gyrolux" build "$here/examples/body.prf" -o "$work/vase.stl" --quiet "$@" >"$work/times"
  median=$(median <"$work/times")
  fastest=$(head -n 1 "$work/times")
  slowest=$(tail -n 1 "$work/times")
  kb=$(/usr/bin/time -f %M "$gyrolux" build "$here/examples/body.prf" -o "$work/vase.stl" --quiet "$@" 2>&1 | tail -n 1)
  echo "$name: $triangles triangles, median $(ms "$median") ms of $runs runs" \
       "(fastest $(ms "$fastest"), slowest $(ms "$slowest")), peak $((kb / 1024)) MB"
}

report "relief vase" $relief
verdict=$(awk -v t="$median" 'BEGIN { print (t <= 500000 ? "within" : "over") }')
echo "  the goal of 500 ms for a million-triangle relief vase: $verdict"
# The plain vase at the most segments: its rows are the profile's own, so it stays small, and
# its time is mostly the process and the file.
report "plain vase, 4096 segments" --segments 4096
