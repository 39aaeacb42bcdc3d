#!/bin/sh
# An M8 x 20 threaded rod to binary STL, whole process against whole process: `gyrolux thread`
# and BOSL2's threaded_rod in OpenSCAD, at the same number of segments per turn, in turn, RUNS
# times each (default 5), and the median wall time of each and their ratio; for each number of
# segments given (default 64 and 128).
#
#   BOSL2_DIR=path/to/BOSL2 bench/thread_vs_bosl2.sh path/to/gyrolux [RUNS [SEGMENTS ...]]
#
# BOSL2_DIR is the BOSL2 library's folder (the one holding std.scad and threading.scad); BOSL2
# is not part of this repository. Without it, or without openscad (Debian: apt-get install
# openscad), the script says so in one line and times gyrolux alone. Needs GNU date.
set -eu
gyrolux=$1
runs=${2:-5}
shift $(($# < 2 ? $# : 2))
[ $# -gt 0 ] || set -- 64 128
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

other=yes
if ! command -v openscad >/dev/null 2>&1; then
  echo "openscad is not installed: timing gyrolux alone"
  other=no
elif [ -z "${BOSL2_DIR:-}" ] || [ ! -f "${BOSL2_DIR:-}/threading.scad" ]; then
  echo "BOSL2_DIR does not name a BOSL2 folder (with threading.scad): timing gyrolux alone"
  other=no
else
  # OpenSCAD finds a library as <folder on OPENSCADPATH>/BOSL2/...
  mkdir "$work/lib"
  ln -s "$(cd "$BOSL2_DIR" && pwd)" "$work/lib/BOSL2"
fi

. "$(dirname "$0")/timing.sh"
# Triangles of a binary STL, from its size.
triangles() { echo $((($(wc -c <"$1") - 84) / 50)); }

for segments in "$@"; do
  cat >"$work/rod.scad" <<SCAD
include <BOSL2/std.scad>
include <BOSL2/threading.scad>
threaded_rod(d=8, l=20, pitch=1.25, \$fn=$segments);
SCAD
  : >"$work/a"
  : >"$work/b"
  i=0
  while [ "$i" -lt "$runs" ]; do
    milliseconds "$gyrolux" thread M8 --length 20 -o "$work/g.stl" --segments "$segments" --quiet >>"$work/a"
    if [ "$other" = yes ]; then
      milliseconds env OPENSCADPATH="$work/lib" openscad -o "$work/o.stl" --export-format binstl "$work/rod.scad" >>"$work/b"
    fi
    i=$((i + 1))
  done
  a=$(median <"$work/a")
  echo "M8 x 20 rod, $segments segments per turn:"
  echo "  gyrolux thread:        $a ms median wall, $(triangles "$work/g.stl") triangles"
  if [ "$other" = yes ]; then
    b=$(median <"$work/b")
    if [ -f "$work/o.stl" ]; then
      echo "  openscad threaded_rod: $b ms median wall, $(triangles "$work/o.stl") triangles"
      echo "  openscad / gyrolux:    $(awk "BEGIN { printf \"%.1f\", $b / ($a > 0 ? $a : 1) }")"
    else
      echo "  openscad threaded_rod: wrote no file"
    fi
  fi
  "$gyrolux" thread M8 --length 20 -o "$work/g.stl" --segments "$segments" | sed 's/^/  /'
done
