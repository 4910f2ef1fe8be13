#!/usr/bin/env bash
# Times the compile of the source that kormelt_embed generates, side by side
# in one run, for random files of 1 MiB and 16 MiB: the #embed path, the
# listing path (LISTING), and a bare #embed of the file written by hand;
# with -Wall -Wextra -Wpedantic -Werror, in C23. Each round compiles the
# three one after the other; the table gives the median time and peak
# memory of each, and the median of the rounds' ratios to the bare #embed.
# Needs a compiler that takes #embed (clang 19) and GNU time.
#   bench/embed_compile.sh [rounds]      (default 5; CC=clang-19)
set -euo pipefail

rounds=${1:-5}
cc=${CC:-clang-19}
root=$(cd "$(dirname "$0")/.." && pwd)
work=${KORMELT_BENCH_DIR:-/dev/shm/kormelt-embed-bench.$$}
for tool in "$cc" /usr/bin/time bc; do
  command -v "$tool" >/dev/null || { echo "bench needs $tool" >&2; exit 1; }
done

mkdir -p "$work/project"
trap 'rm -rf "$work"' EXIT
cd "$work"
cat >project/CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(embed_bench LANGUAGES C)
add_subdirectory(${KORMELT_SOURCE_DIR} kormelt)
add_library(embedded OBJECT)
kormelt_embed(embedded blob SOURCE ${BLOB})
add_library(listed OBJECT)
kormelt_embed(listed blob SOURCE ${BLOB} LISTING)
CMAKE
flags=(-std=c23 -Wall -Wextra -Wpedantic -Werror -c -o /dev/null)

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "| file | way | time | peak memory | time / bare #embed |"
echo "|---|---|---|---|---|"
for mib in 1 16; do
  head -c $((mib * 1024 * 1024)) /dev/urandom >"blob$mib.bin"
  build="build$mib"
  cmake -S project -B "$build" -G Ninja -DKORMELT_SOURCE_DIR="$root" -DBLOB="$work/blob$mib.bin" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER="$cc" >/dev/null
  cmake --build "$build" --target kormelt_embed/embedded/blob.c kormelt_embed/listed/blob.c >/dev/null
  printf 'const unsigned char blob[] = {\n#embed "blob.bin"\n};\n' >"$build/kormelt_embed/embedded/bare.c"
  declare -A source=([bare]="$build/kormelt_embed/embedded/bare.c" [embed]="$build/kormelt_embed/embedded/blob.c"
                     [listing]="$build/kormelt_embed/listed/blob.c")
  for ((round = 0; round < rounds; round++)); do
    for way in bare embed listing; do
      /usr/bin/time -f '%e %M' -o "run.$round.$way" "$cc" "${flags[@]}" "${source[$way]}"
    done
    for way in embed listing; do
      echo "$(cut -d' ' -f1 "run.$round.$way") / $(cut -d' ' -f1 "run.$round.bare")" | bc -l >>"ratios.$way"
    done
  done
  for way in bare embed listing; do
    time=$(cat run.*."$way" | cut -d' ' -f1 | median)
    memory=$(cat run.*."$way" | cut -d' ' -f2 | median)
    ratio=1
    [ "$way" = bare ] || ratio=$(median <"ratios.$way")
    printf '| %s MiB | %s | %.2f s | %.0f MiB | %.2f |\n' "$mib" "$way" "$time" "$(echo "$memory / 1024" | bc -l)" "$ratio"
  done
  rm -f run.* ratios.*
done
echo "($cc, $rounds rounds; $("$cc" --version | head -n 1))"
