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
#
# With --folder, 1,000 files of 1 to 8 KiB in nested folders, as a web
# server's pages, styles and scripts are, embedded by one
# kormelt_embed(... DIRECTORY ...) call, beside one xxd -i rule and one
# compiled array per file. Their bytes are slices of this tree's sources,
# text as such a folder's are: xxd's and the assembler's work does not
# depend on the bytes, but gzip's does. --gzip (with --folder) compresses
# ours with COMPRESS gzip.
#   bench/embed_many.sh [rounds [files]]                     (default 9 and 200)
#   bench/embed_many.sh --folder [--gzip] [rounds [files]]   (default 9 and 1000)
set -euo pipefail
export LC_ALL=C

usage() { echo "usage: bench/embed_many.sh [--folder [--gzip]] [rounds [files]]" >&2; exit 2; }
folder=0
compress=0
while [[ ${1-} == --* ]]; do
  case $1 in
    --folder) folder=1 ;;
    --gzip) compress=1 ;;
    *) usage ;;
  esac
  shift
done
rounds=${1:-9}
if ((folder)); then count=${2:-1000}; else count=${2:-200}; fi
[[ $rounds =~ ^[1-9][0-9]*$ && $count =~ ^[1-9][0-9]*$ ]] && ((compress <= folder)) || usage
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
if ((folder)); then
  # Slices of this tree's sources and README, in six folders, three deep.
  cat "$root"/src/*/*.[ch]pp "$root"/cmake/*.cmake "$root"/README.md >corpus
  corpus_size=$(wc -c <corpus)
  folders=(. css js img/icons docs/en docs/de)
  for sub in "${folders[@]}"; do mkdir -p "files/$sub"; done
  for ((i = 0; i < count; i++)); do
    size=$((1024 + i * 2039 % 7169))
    dd if=corpus of="files/${folders[i % 6]}/f$i.txt" iflag=skip_bytes,count_bytes \
      skip=$((i * 7919 % (corpus_size - size))) count="$size" status=none
  done
else
  for ((i = 0; i < count; i++)); do
    head -c $((1024 + i * 2039 % 7169)) /dev/urandom >"files/f$i.bin"
  done
fi

if ((folder)); then
  cat >ours/CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(ours LANGUAGES C)
find_package(kormelt 3.0 REQUIRED)
add_library(blobs STATIC)
kormelt_embed(blobs files DIRECTORY ${FILES} ${COMPRESS})
CMAKE

  # As a project without kormelt writes it: a rule and an array for each
  # file found at configure, named after its path.
  cat >theirs/CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(theirs LANGUAGES C)
add_library(blobs STATIC)
file(GLOB_RECURSE paths RELATIVE ${FILES} ${FILES}/*)
foreach(path IN LISTS paths)
  string(MAKE_C_IDENTIFIER ${path} id)
  set(array ${CMAKE_CURRENT_BINARY_DIR}/${id}.c)
  add_custom_command(OUTPUT ${array}
    COMMAND xxd -i -n ${id} ${FILES}/${path} ${array}
    DEPENDS ${FILES}/${path}
    VERBATIM)
  target_sources(blobs PRIVATE ${array})
endforeach()
CMAKE
else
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
fi

compress_words=""
((compress)) && compress_words="COMPRESS;gzip"
for project in ours theirs; do
  cmake -S "$project" -B "build-$project" -G Ninja -DCMAKE_BUILD_TYPE=Release --no-warn-unused-cli \
    -DCMAKE_PREFIX_PATH="$work/prefix" -DFILES="$work/files" -DCOUNT="$count" \
    -DCOMPRESS="$compress_words" >/dev/null
  cmake --build "build-$project" >/dev/null
done
[ "$(find build-theirs -maxdepth 1 -name '*.c' | wc -l)" -eq "$count" ] ||
  { echo "theirs did not make $count arrays" >&2; exit 1; }
if ((folder)); then
  table=build-ours/kormelt_embed/blobs/kormelt/files.c
  grep -q "a table of $count files in a blob of" "$table" ||
    { echo "ours did not embed $count files" >&2; exit 1; }
else
  [ "$(find build-ours/kormelt_embed/blobs -name '*.c' | wc -l)" -eq "$count" ] ||
    { echo "ours did not embed $count files" >&2; exit 1; }
fi
# The timed way is the assembler's: no compile of ours read a listing.
! ninja -C build-ours -t deps | grep -q '\.inc$' ||
  { echo "ours compiled a listing, not .incbin" >&2; exit 1; }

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

if ((folder)); then
  what="$count files, one folder"
  ours_name="\`kormelt_embed(DIRECTORY)\`"
  ((compress)) && ours_name="\`kormelt_embed(DIRECTORY COMPRESS gzip)\`"
  goal="< 1" goal_words="less than the xxd -i rules'"
else
  what="$count files"
  ours_name="\`kormelt_embed\`"
  goal="<= 1.5" goal_words="at most 1.5x the xxd -i rules'"
fi
echo "| project, $what | build CPU (user + sys) | wall | CPU / \`xxd -i\` rules |"
echo "|---|---|---|---|"
for project in ours theirs; do
  if [ "$project" = ours ]; then name=$ours_name; ratio=$(median <ratios); else name="\`xxd -i\` rules"; ratio=1; fi
  # Three places where two would round a ratio under 0.1 to a figure or none.
  digits=2
  [ "$(echo "$ratio < 0.1" | bc -l)" = 1 ] && digits=3
  printf "| %s | %.2f s | %.2f s | %.${digits}f |\n" "$name" "$(median <"$project.cpu")" "$(median <"$project.wall")" "$ratio"
done
echo
echo "Medians of $rounds clean builds each, interleaved; $(nproc) cores, ninja $(ninja --version)," \
  "$(cmake --version | head -n 1); $(cc --version | head -n 1); $minutes min in all."
if ((folder)); then
  echo "The files: $(find files -type f -printf '%s\n' | awk '{ n += $1 } END { print n }') bytes; ours' blob:" \
    "$(sed -n '1s/.* in a blob of \([0-9]*\) bytes.*/\1/p' "$table") bytes."
fi
if [ "$(echo "$(median <ratios) $goal" | bc -l)" = 1 ]; then
  echo "Goal met: kormelt_embed's build CPU is $goal_words."
else
  echo "Goal missed: kormelt_embed's build CPU is not $goal_words."
fi
