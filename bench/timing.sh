# What the benchmark scripts share, read with `. bench/timing.sh`: the wall time of one run of a
# command (its output thrown away) and the median of numbers given one to a line. Needs GNU date.

# Wall microseconds of one run of the command.
microseconds() {
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
# Wall milliseconds of one run of the command.
milliseconds() { echo $(($(microseconds "$@") / 1000)); }
# The median of the numbers on standard input, one to a line (the upper one of an even count).
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# The wall microseconds of $runs runs of the command, one to a line, sorted, after one run not
# counted (so the program and its files come from the page cache).
times_of() {
  "$@" >/dev/null 2>&1
  i=0
  while [ "$i" -lt "$runs" ]; do
    microseconds "$@"
    i=$((i + 1))
  done | sort -n
}
