#!/usr/bin/env bash
# `gyrolux build --preview` against POV-Ray rendering the same solid at the same size: the
# example vase swept at 1000 and 4096 segments, written once as a POV-Ray scene, then drawn
# at 1280 x 960 by the software renderer (the whole command: profile, mesh, picture, PNG) and
# by povray with the options `gyrolux build --render` gives it, on one thread and on all.
# Runs by hand, not in the test command:
#   bench/preview_vs_povray.sh [GYROLUX_BINARY]     (default build/app/gyrolux)
# RUNS (default 3) sets how often each command runs; the median is printed.
set -euo pipefail

binary=$(realpath "${1:-build/app/gyrolux}")
runs=${RUNS:-3}
[ -x "$binary" ] || { echo "preview_vs_povray.sh: no program at $binary" >&2; exit 1; }
command -v povray >/dev/null || { echo "preview_vs_povray.sh: povray is needed (scripts/deps.sh bench)" >&2; exit 1; }
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/gyrolux-preview-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/docs/VASE.PRF" "$work/"
cd "$work"

# Median wall time of a command over RUNS runs, in milliseconds.
median_ms() {
  local start end times=()
  for _ in $(seq "$runs"); do
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    end=$EPOCHREALTIME
    times+=("$(echo "($end - $start) * 1000" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

for segments in 1000 4096; do
  "$binary" build VASE.PRF --segments "$segments" -o "vase$segments.pov" | sed -n 1p
  preview=$(median_ms "$binary" build VASE.PRF --segments "$segments" --preview preview.png --size 1280x960)
  one=$(median_ms povray "vase$segments.pov" +Opovray.png +W1280 +H960 -D +FN +A -V -GS -GR +WT1)
  all=$(median_ms povray "vase$segments.pov" +Opovray.png +W1280 +H960 -D +FN +A -V -GS -GR)
  printf '  gyrolux build --preview 1280x960: %8.0f ms\n' "$preview"
  printf '  povray, one thread:                %8.0f ms (%.0f times as long)\n' "$one" "$(echo "$one / $preview" | bc -l)"
  printf '  povray, %2d threads:                %8.0f ms (%.0f times as long)\n' "$(nproc)" "$all" "$(echo "$all / $preview" | bc -l)"
done
