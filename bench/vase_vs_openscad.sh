#!/bin/sh
# The walled vase to binary STL, whole process against whole process: `gyrolux build` and
# OpenSCAD's rotate_extrude of the same 14 points at the same number of segments, in turn, RUNS
# times each (default 11), and the median wall time of each and their ratio; for each number of
# segments given (default 100 and 4096: 2400 and 98,304 triangles).
#
#   bench/vase_vs_openscad.sh path/to/gyrolux [RUNS [SEGMENTS ...]]
#
# Needs openscad (Debian: apt-get install openscad) and GNU date.
set -eu
gyrolux=$1
runs=${2:-11}
shift $(($# < 2 ? $# : 2))
[ $# -gt 0 ] || set -- 100 4096
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$(dirname "$0")/walled_vase.prf" "$work/vase.prf"

. "$(dirname "$0")/timing.sh"

for segments in "$@"; do
  cat >"$work/vase.scad" <<SCAD
rotate_extrude(\$fn=$segments) polygon([[0,-1.6],[1,-1.6],[1.4,-1.2],[1.6,-0.6],[1.5,0],[1.1,0.6],
  [0.8,1.2],[0.9,1.6],[0.8,1.6],[0.7,1.2],[1,0.6],[1.4,0],[1.2,-1.2],[0,-1.4]]);
SCAD
  : >"$work/a"
  : >"$work/b"
  i=0
  while [ "$i" -lt "$runs" ]; do
    milliseconds "$gyrolux" build "$work/vase.prf" -o "$work/g.stl" --segments "$segments" --quiet >>"$work/a"
    milliseconds openscad -o "$work/o.stl" --export-format binstl "$work/vase.scad" >>"$work/b"
    i=$((i + 1))
  done
  a=$(median <"$work/a")
  b=$(median <"$work/b")
  echo "$segments segments:"
  echo "  gyrolux build:  $a ms median wall, $(wc -c <"$work/g.stl") bytes"
  echo "  openscad:       $b ms median wall, $(wc -c <"$work/o.stl") bytes"
  echo "  ratio:          $(awk "BEGIN { printf \"%.3f\", $a / ($b > 0 ? $b : 1) }")"
  "$gyrolux" build "$work/vase.prf" -o "$work/g.stl" --segments "$segments" | sed 's/^/  /'
done
