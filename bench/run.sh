#!/usr/bin/env bash
# Times, side by side in one run, on a random and a text source of 64 MiB
# (C dialect, on tmpfs): the design floor (bench/design_floor.cpp, the
# tool's stdio calls with no formatting), the default build, the portable
# build (KORMELT_PORTABLE), dd writing as many bytes from /dev/zero, and
# xxd -i. Every run of a program has a run of the floor next to it, and its
# time is divided by that run's; the table gives the median of those ratios,
# which a shared machine's drifts disturb less than a ratio of medians.
# xxd -i, some fifteen times slower, runs fewer rounds. Then the peak
# memory of both builds at 1 MiB and 256 MiB. Needs GNU time, dd, xxd and bc
# (Debian: time, coreutils, xxd, bc).
#   bench/run.sh [rounds [xxd_rounds]]      (default 41 and 5)
set -euo pipefail

rounds=${1:-41}
xxd_rounds=${2:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORMELT_BENCH_BUILD:-$root/build-speed}
work=${KORMELT_BENCH_DIR:-/dev/shm/kormelt-bench.$$}

for tool in dd xxd bc /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench needs $tool" >&2; exit 1; }
done

cmake -S "$root" -B "$build/default" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/default" --target kormelt >/dev/null
cmake -S "$root" -B "$build/portable" -DCMAKE_BUILD_TYPE=Release -DKORMELT_PORTABLE=ON >/dev/null
cmake --build "$build/portable" --target kormelt >/dev/null
"${CXX:-c++}" -std=c++20 -O3 -I "$root/src" -o "$build/design_floor" "$root/bench/design_floor.cpp"

mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cd "$work"

mib=$((1024 * 1024))
head -c $((64 * mib)) /dev/urandom >random.bin
# C headers, repeated until there is enough text.
find /usr/include -name '*.h' -exec cat {} + >headers.txt 2>/dev/null || true
[ -s headers.txt ] || { echo "bench needs C headers in /usr/include" >&2; exit 1; }
: >text.bin
while [ "$(stat -c %s text.bin)" -lt $((64 * mib)) ]; do cat headers.txt >>text.bin; done
truncate -s $((64 * mib)) text.bin

# floor_again is the floor once more: how far its ratio strays from 1.00
# shows how far this run's other ratios can be trusted.
names=(floor floor_again default portable dd xxd_i)
run() { # name source
  case "$1" in
    floor | floor_again) "$build/design_floor" "$2" out.inc /C ;;
    default) "$build/default/kormelt" "$2" out.inc /C ;;
    portable) "$build/portable/kormelt" "$2" out.inc /C ;;
    dd) dd if=/dev/zero of=out.inc bs=64k count="$blocks" ;;
    xxd_i) xxd -i "$2" >out.inc ;;
  esac
}

seconds() { # name source: prints the wall time of one run in seconds
  local start end
  # Each run writes a new file: emptying the last run's listing would
  # charge this run for freeing its pages.
  rm -f out.inc
  start=$(date +%s%N)
  run "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo "scale=6; ($end - $start) / 1000000000" | bc
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-7s %-11s %10s %10s\n' source program median_s to_floor
for source in random text; do
  run default "$source.bin" >/dev/null
  mv out.inc default.inc
  run portable "$source.bin" >/dev/null
  cmp -s out.inc default.inc ||
    { echo "the portable build's listing differs from the default build's" >&2; exit 1; }
  blocks=$(( ($(stat -c %s out.inc) + 65535) / 65536 ))
  rm default.inc
  for name in "${names[@]}"; do : >"$name.t"; : >"$name.r"; done
  # Each program runs its rounds in a row, each run right next to a run of
  # the floor: first in odd rounds and second in even ones, so that neither
  # order is favoured.
  for name in "${names[@]:1}"; do
    count=$rounds
    [ "$name" = xxd_i ] && count=$xxd_rounds
    for round in $(seq "$count"); do
      if [ $((round % 2)) -eq 1 ]; then
        floor=$(seconds floor "$source.bin"); t=$(seconds "$name" "$source.bin")
      else
        t=$(seconds "$name" "$source.bin"); floor=$(seconds floor "$source.bin")
      fi
      echo "$floor" >>floor.t
      echo "$t" >>"$name.t"
      echo "scale=6; $t / $floor" | bc >>"$name.r"
    done
  done
  printf '%-7s %-11s %10.3f %10s\n' "$source" floor "$(median <floor.t)" 1.00
  for name in "${names[@]:1}"; do
    printf '%-7s %-11s %10.3f %10.3f\n' "$source" "$name" "$(median <"$name.t")" "$(median <"$name.r")"
  done
done

for size in 1 256; do
  head -c $((size * mib)) /dev/urandom >memory.bin
  for name in default portable; do
    kib=$(/usr/bin/time -f %M "$build/$name/kormelt" memory.bin out.inc /C 2>&1 >/dev/null | tail -n 1)
    echo "peak memory of the $name build at $size MiB: $kib KiB"
  done
done
