#!/usr/bin/env bash
# Times the build CPU (user + system, of cmake --build and all it runs) of
# a CMake project that embeds 200 small random files (1 to 8 KiB) in a
# static library with kormelt_embed, beside the same project where a rule
# written by hand turns each file into a C array with xxd -i, compiled into
# the same kind of library. Both are C projects built by Ninja in Release,
# with the default C compiler; kormelt is built and installed first, into
# the scratch folder, and found by find_package, so its own build is not
# timed. Every round builds both from clean (in the other order in every
# other round, so that neither order is favoured); the table gives the
# median CPU and wall time, and the median of the rounds' ratios of ours to
# theirs. Needs GNU time, bc, xxd and ninja (Debian: time, bc, xxd,
# ninja-build).
#   bench/embed_many.sh [rounds [files]]      (default 9 and 200)
set -euo pipefail
export LC_ALL=C

rounds=${1:-9}
count=${2:-200}
[[ $rounds =~ ^[1-9][0-9]*$ && $count =~ ^[1-9][0-9]*$ ]] ||
  { echo "usage: bench/embed_many.sh [rounds [files]]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORMELT_BENCH_BUILD:-$root/build-speed}
for tool in /usr/bin/time bc xxd ninja cmake; do
  command -v "$tool" >/dev/null || { echo "bench needs $tool" >&2; exit 1; }
done

base=${KORMELT_BENCH_DIR:-/dev/shm}
[ -d "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/kormelt-embed-many.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

cmake -S "$root" -B "$build/default" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/default" --target kormelt kormelt-embed >/dev/null
cmake --install "$build/default" --prefix "$work/prefix" >/dev/null
cd "$work"

mkdir files ours theirs
for ((i = 0; i < count; i++)); do
  head -c $((1024 + i * 2039 % 7169)) /dev/urandom >"files/f$i.bin"
done

cat >ours/CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(ours LANGUAGES C)
find_package(kormelt 3.0 REQUIRED)
add_library(blobs STATIC)
math(EXPR last "${COUNT} - 1")
foreach(i RANGE ${last})
  kormelt_embed(blobs f${i} SOURCE ${FILES}/f${i}.bin)
endforeach()
CMAKE

cat >theirs/CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(theirs LANGUAGES C)
add_library(blobs STATIC)
math(EXPR last "${COUNT} - 1")
foreach(i RANGE ${last})
  set(array ${CMAKE_CURRENT_BINARY_DIR}/f${i}.c)
  add_custom_command(OUTPUT ${array}
    COMMAND xxd -i -n f${i} ${FILES}/f${i}.bin ${array}
    DEPENDS ${FILES}/f${i}.bin
    VERBATIM)
  target_sources(blobs PRIVATE ${array})
endforeach()
CMAKE

for project in ours theirs; do
  cmake -S "$project" -B "build-$project" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$work/prefix" -DFILES="$work/files" -DCOUNT="$count" >/dev/null
  cmake --build "build-$project" >/dev/null
done
[ "$(find build-ours/kormelt_embed/blobs -name '*.c' | wc -l)" -eq "$count" ] ||
  { echo "ours did not embed $count files" >&2; exit 1; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One clean build: its CPU seconds and wall seconds.
timed_build() { # project
  cmake --build "build-$1" --target clean >/dev/null
  /usr/bin/time -f '%U %S %e' -o usage cmake --build "build-$1" >/dev/null
  read -r user system wall <usage
  echo "$(echo "$user + $system" | bc) $wall"
}

declare -A cpu_of
started=$SECONDS
for ((round = 0; round < rounds; round++)); do
  if ((round % 2)); then order=(theirs ours); else order=(ours theirs); fi
  for project in "${order[@]}"; do
    read -r cpu wall <<<"$(timed_build "$project")"
    echo "$cpu" >>"$project.cpu"
    echo "$wall" >>"$project.wall"
    cpu_of[$project]=$cpu
  done
  echo "${cpu_of[ours]} / ${cpu_of[theirs]}" | bc -l >>ratios
done
minutes=$(((SECONDS - started + 30) / 60))

echo "| project, $count files | build CPU (user + sys) | wall | CPU / \`xxd -i\` rules |"
echo "|---|---|---|---|"
for project in ours theirs; do
  if [ "$project" = ours ]; then name=\`kormelt_embed\`; ratio=$(median <ratios); else name="\`xxd -i\` rules"; ratio=1; fi
  printf '| %s | %.2f s | %.2f s | %.2f |\n' "$name" "$(median <"$project.cpu")" "$(median <"$project.wall")" "$ratio"
done
echo
echo "Medians of $rounds clean builds each, interleaved; $(nproc) cores, ninja $(ninja --version)," \
  "$(cmake --version | head -n 1); $(cc --version | head -n 1); $minutes min in all."
if [ "$(echo "$(median <ratios) <= 1.5" | bc -l)" = 1 ]; then
  echo "Goal met: kormelt_embed's build CPU is at most 1.5x the xxd -i rules'."
else
  echo "Goal missed: kormelt_embed's build CPU is over 1.5x the xxd -i rules'."
fi
