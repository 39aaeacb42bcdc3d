#!/bin/sh
# The README's walled spline vase to STEP, as a whole process: docs/VASE.PRF splined, its
# creases kept past 90 degrees, a 1.6 mm wall, scaled to 28.5714 (the model as a 100 mm vase).
# Prints the faces and volume the STEP module made, the median wall time of RUNS runs of
# `gyrolux build` (default 9, after one run not counted, so the module and OpenCASCADE come from
# the page cache), the fastest and slowest, the peak memory (GNU time), whether the median is
# within the goal of 1 s; then the same vase to STL beside it, the plain polyline and spline
# vases of examples/vase.prf to STEP, and the M8 x 20 bolt of `gyrolux thread` (goal: 5 s);
# last, one run of a 400 mm M10 rod to STEP (268 turns of thread), its faces,
# volume and wall time.
#
#   bench/step_vase.sh BUILD_DIR [RUNS]
#
# BUILD_DIR is an optimized build (RelWithDebInfo) holding app/gyrolux and app/gyrolux-step.so.
# Needs GNU time (/usr/bin/time) and GNU date.
set -eu
build=$1
runs=${2:-9}
gyrolux=$build/app/gyrolux
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
vase="$here/docs/VASE.PRF --spline --smooth-angle 90 --wall 1.6 --scale 28.5714 28.5714 28.5714"

. "$here/bench/timing.sh"
ms() { awk "BEGIN { printf \"%.1f\", $1 / 1000 }"; }

report() {
  name=$1
  out=$2
  command=$3
  shift 3
  line=$("$gyrolux" "$command" "$@" -o "$work/$out")
  times_of "$gyrolux" "$command" "$@" -o "$work/$out" --quiet >"$work/times"
  median=$(median <"$work/times")
  fastest=$(head -n 1 "$work/times")
  slowest=$(tail -n 1 "$work/times")
  # shellcheck disable=SC2086
  peak=$(/usr/bin/time -f %M "$gyrolux" "$command" "$@" -o "$work/$out" --quiet 2>&1 >/dev/null | tail -n 1)
  echo "$name: ${line#*: }"
  echo "  median $(ms "$median") ms (fastest $(ms "$fastest"), slowest $(ms "$slowest")), peak ${peak} KB"
}

# shellcheck disable=SC2086
report "walled spline vase, STEP" vase.step build $vase
median_step=$median
# shellcheck disable=SC2086
report "walled spline vase, STL" vase.stl build $vase
report "polyline vase, STEP" poly.step build "$here/examples/vase.prf"
report "spline vase, STEP" spline.step build "$here/examples/vase.prf" --spline
report "M8 x 20 bolt, STEP" bolt.step thread M8 --length 20 --head hex
median_bolt=$median
if [ "$median_step" -lt 1000000 ]; then
  echo "goal met: the walled vase to STEP in under 1 s"
else
  echo "goal missed: the walled vase to STEP takes 1 s or more"
fi
if [ "$median_bolt" -lt 5000000 ]; then
  echo "goal met: the M8 x 20 bolt to STEP in under 5 s"
else
  echo "goal missed: the M8 x 20 bolt to STEP takes 5 s or more"
fi
start=$(date +%s%N)
line=$("$gyrolux" thread M10 --length 400 -o "$work/long.step")
end=$(date +%s%N)
echo "400 mm M10 rod, STEP: ${line#*: }"
echo "  one run $(ms $(((end - start) / 1000))) ms"
