#!/bin/sh
# Every modern format at three sizes, in one run: the walled vase at 100 and at 4096 segments
# (2,400 and 98,304 triangles) and a spring of ten million triangles (a 12-sided circle, 102
# turns of 4096 segments). For each file: the median wall time of `gyrolux build` over RUNS runs
# (default 5; 3 at ten million), its peak memory (the largest resident set, GNU time), its size,
# and the floor: the median time of a program that only saves the same bytes safely (temporary
# file, sync, rename), the ratio of the two, and the time against STL's at the same size. For
# 3MF also the length of its entries as stored, uncompressed. Start-up: `gyrolux --version`
# against that small C program's --version (one line printed, no save).
#
#   bench/formats_at_scale.sh BUILD_DIR [RUNS]
#
# BUILD_DIR is a build with -DGYROLUX_BENCHMARKS=ON (it holds app/gyrolux and
# bench/safe_write_floor). Needs GNU time (/usr/bin/time) and GNU date; unzip for the 3MF's
# stored length. Writes into a temporary
# folder beside the current directory's file system (TMPDIR), which must hold about 3 GB.
set -eu
build=$1
runs=${2:-5}
gyrolux=$build/app/gyrolux
floor=$build/bench/safe_write_floor
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$(dirname "$0")/walled_vase.prf" "$work/vase.prf"
cat >"$work/spring.prf" <<'PROFILE'
   13      0.01000      0.01000
    0    240    200      2.40000      0.00000
    1    235    180      2.34641      0.20000
    2    220    165      2.20000      0.34641
    3    200    160      2.00000      0.40000
    4    180    165      1.80000      0.34641
    5    165    180      1.65359      0.20000
    6    160    200      1.60000      0.00000
    7    165    220      1.65359     -0.20000
    8    180    235      1.80000     -0.34641
    9    200    240      2.00000     -0.40000
   10    220    235      2.20000     -0.34641
   11    235    220      2.34641     -0.20000
   12    240    200      2.40000      0.00000
PROFILE

. "$(dirname "$0")/timing.sh"
# The median wall microseconds of RUNS runs of the command, after one run not counted.
median_of() {
  n=$1
  shift
  "$@" >/dev/null 2>&1
  : >"$work/times"
  i=0
  while [ "$i" -lt "$n" ]; do
    microseconds "$@" >>"$work/times"
    i=$((i + 1))
  done
  median <"$work/times"
}
# Peak resident kilobytes of one run.
peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
ms() { awk "BEGIN { printf \"%.1f\", $1 / 1000 }"; }

echo "start-up: gyrolux --version $(ms "$(median_of 21 "$gyrolux" --version)") ms," \
     "the floor program's --version $(ms "$(median_of 21 "$floor" --version)") ms (medians of 21)"

for size in "vase 100" "vase 4096" "spring 4096 102"; do
  set -- $size
  profile=$1 segments=$2
  n=$runs
  if [ "$profile" = spring ]; then
    spin="--helical --pitch 1 --revolutions $3"
    n=$(( runs < 3 ? runs : 3 ))
  else
    spin=""
  fi
  triangles=$("$gyrolux" build "$work/$profile.prf" -o "$work/count.stl" --segments "$segments" $spin \
              | sed 's/.*: \([0-9]*\) triangles.*/\1/')
  echo
  echo "$profile, $segments segments${3:+, $3 turns}: $triangles triangles (medians of $n runs)"
  printf '  %-6s %10s %10s %12s %10s %8s %8s\n' format "time ms" "peak MB" "bytes" "floor ms" "x floor" "x stl"
  for format in stl obj pov inc glb gltf 3mf; do
    out="$work/out.$format"
    t=$(median_of "$n" "$gyrolux" build "$work/$profile.prf" -o "$out" --segments "$segments" $spin --quiet)
    kb=$(peak_kb "$gyrolux" build "$work/$profile.prf" -o "$out" --segments "$segments" $spin --quiet)
    bytes=$(wc -c <"$out")
    f=$(median_of "$n" "$floor" "$out" "$work/floor.$format")
    rm -f "$work/floor.$format"
    [ "$format" = stl ] && stl=$t
    printf '  %-6s %10s %10s %12s %10s %8s %8s\n' "$format" "$(ms "$t")" "$(awk "BEGIN { printf \"%.0f\", $kb / 1024 }")" \
      "$bytes" "$(ms "$f")" "$(awk "BEGIN { printf \"%.2f\", $t / ($f > 0 ? $f : 1) }")" \
      "$(awk "BEGIN { printf \"%.2f\", $t / ($stl > 0 ? $stl : 1) }")"
    if [ "$format" = 3mf ] && command -v unzip >/dev/null; then
      stored=$(unzip -Zt "$out" | sed 's/.* \([0-9]*\) bytes uncompressed.*/\1/')
      echo "  3mf entries stored would hold $stored bytes; deflated the file is" \
           "$(awk "BEGIN { printf \"%.1f\", 100 * $bytes / $stored }")% of that"
    fi
    rm -f "$out"
  done
done
