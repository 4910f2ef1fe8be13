#!/usr/bin/env bash
# Times, side by side in one run, the compile of a random file of 1 MiB and
# one of 16 MiB, with -O2 -Wall -Wextra -Wpedantic -Werror -c, on gcc 12
# (C17, C++17) and clang 14, 16 and 19 (C17, C++17; C23 for clang 19):
#   - a bare .incbin: a file-scope __asm__ written by hand that .incbins the
#     file and gives it a label and a size, the floor;
#   - a bare #embed of the file, where the compiler takes the source that
#     kormelt-embed writes by #embed;
#   - that source as it is (.incbin on this ELF host), with -U__ELF__ (so
#     that it takes #embed where the compiler has it), and written with
#     --listing (the listing).
# Where -U__ELF__ takes the listing, it is the listing of --listing, timed
# once. Each way is checked first, by the files the compiler reads (-M),
# and a way that is not the expected one stops the bench.
#
# A round compiles every way of a cell one after the other, the fast ways
# in the opposite order in every other round, so that neither order is
# favoured. A cell's table entry is the median CPU time (user and system,
# of the compiler and all it runs) and peak memory of its rounds, and the median of each round's ratio to that round's bare
# .incbin of the same cell, which a shared machine's drifts disturb less
# than a ratio of medians. The listing takes up to a minute a compile at
# 16 MiB, so it runs in the first listing_rounds rounds only.
# Needs GNU time and bc (Debian: time, bc); a compiler that is not
# installed is left out with a note.
#   bench/embed_compile.sh [rounds [listing_rounds]]      (default 11 and 3)
# KORMELT_BENCH_MIB="1 16" chooses the sizes, in MiB.
set -euo pipefail
export LC_ALL=C

read -r -a sizes <<<"${KORMELT_BENCH_MIB:-1 16}"
rounds=${1:-11}
listing_rounds=${2:-3}
[[ $rounds =~ ^[1-9][0-9]*$ && $listing_rounds =~ ^[1-9][0-9]*$ && $listing_rounds -le $rounds ]] ||
  { echo "usage: bench/embed_compile.sh [rounds [listing_rounds]], 1 <= listing_rounds <= rounds" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORMELT_BENCH_BUILD:-$root/build-speed}
for tool in /usr/bin/time bc cmake; do
  command -v "$tool" >/dev/null || { echo "bench needs $tool" >&2; exit 1; }
done

cmake -S "$root" -B "$build/default" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/default" --target kormelt-embed >/dev/null
embed=$build/default/kormelt-embed

base=${KORMELT_BENCH_DIR:-/dev/shm}
[ -d "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/kormelt-embed-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
cd "$work"

# Cells: a name, then the driver and its words for the language.
cells=()
for cell in "gcc 12, C17|gcc-12 -x c -std=c17" "gcc 12, C++17|g++-12 -x c++ -std=c++17" \
            "clang 14, C17|clang-14 -x c -std=c17" "clang 14, C++17|clang++-14 -x c++ -std=c++17" \
            "clang 16, C17|clang-16 -x c -std=c17" "clang 16, C++17|clang++-16 -x c++ -std=c++17" \
            "clang 19, C17|clang-19 -x c -std=c17" "clang 19, C++17|clang++-19 -x c++ -std=c++17" \
            "clang 19, C23|clang-19 -x c -std=c23"; do
  driver=${cell#*|}
  driver=${driver%% *}
  if command -v "$driver" >/dev/null; then
    cells+=("$cell")
  else
    echo "note: no $driver, its cells are left out" >&2
  fi
done
[ ${#cells[@]} -gt 0 ] || { echo "bench needs at least one of the compilers" >&2; exit 1; }
flags=(-O2 -Wall -Wextra -Wpedantic -Werror)

median() { tr ' ' '\n' | sed '/^$/d' | sort -g |
  awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The way a compile takes, from the files it reads: the listing, the copy
# (#embed), or neither (.incbin, which the assembler reads).
way_of() { # compiler words...
  local deps
  deps=$("$@" "${flags[@]}" -M) || { echo "failed: $*" >&2; exit 1; }
  case "$deps" in
    *blob.inc*) echo listing ;;
    *blob.bin*) echo embed ;;
    *) echo incbin ;;
  esac
}

for mib in "${sizes[@]}"; do
  head -c $((mib * 1024 * 1024)) /dev/urandom >"blob$mib"
  "$embed" blob "blob$mib" "gen$mib"
  "$embed" --listing blob "blob$mib" "listing$mib"
  cat >"gen$mib/bare_incbin.c" <<C
__asm__(".pushsection .rodata,\"a\",%progbits\n"
        ".globl bare\n"
        "bare:\n"
        ".incbin \"$work/gen$mib/blob.bin\"\n"
        ".Lbare_end:\n"
        ".balign 8\n"
        ".globl bare_size\n"
        "bare_size:\n"
        ".quad .Lbare_end - bare\n"
        ".popsection\n");
C
  cat >"gen$mib/bare_embed.c" <<'C'
#include <stddef.h>
const unsigned char bare[] = {
#embed "blob.bin"
};
const size_t bare_size = sizeof bare;
C
done

# Which ways each cell has, checked on the sources of the first size (the others
# differ only in their hash and path).
declare -A ways
for cell in "${cells[@]}"; do
  read -r -a words <<<"${cell#*|}"
  as_is=$(way_of "${words[@]}" "gen${sizes[0]}/blob.c")
  unelf=$(way_of "${words[@]}" -U__ELF__ "gen${sizes[0]}/blob.c")
  listed=$(way_of "${words[@]}" "listing${sizes[0]}/blob.c")
  if [ "$as_is" != incbin ] || [ "$listed" != listing ] || [ "$unelf" = incbin ]; then
    echo "${cell%|*}: the generated source takes $as_is as it is, $unelf with -U__ELF__ and $listed" \
      "with --listing; expected .incbin, #embed or the listing, and the listing" >&2
    exit 1
  fi
  ways[$cell]="bare_incbin generated_incbin"
  [ "$unelf" = embed ] && ways[$cell]+=" bare_embed generated_embed"
done

source_of() { # way mib: the source and the extra words of that way
  case "$1" in
    bare_incbin) echo "gen$2/bare_incbin.c" ;;
    bare_embed) echo "gen$2/bare_embed.c" ;;
    generated_incbin) echo "gen$2/blob.c" ;;
    generated_embed) echo "-U__ELF__ gen$2/blob.c" ;;
    listing) echo "listing$2/blob.c" ;;
  esac
}

# CPU time (s) and peak memory (KiB) of one compile. The CPU time, which
# the other loads of a shared machine disturb far less than the wall time,
# is what the shell's children have used, to the millisecond, after the
# compile less before it; nothing else runs between the two. `times` runs
# in this shell: in a subshell it would count that subshell's children.
declare -A cpus memory ratios
compile() { # key words...
  local key=$1
  shift
  times >cpu.before
  /usr/bin/time -f %M -o peak "$@" "${flags[@]}" -c -o /dev/null ||
    { echo "failed: $* ${flags[*]} -c -o /dev/null" >&2; exit 1; }
  times >cpu.after
  last=$(awk 'FNR == 2 { for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); s[FILENAME] += t[1] * 60 + t[2] } }
              END { printf "%.3f\n", s["cpu.after"] - s["cpu.before"] }' cpu.before cpu.after)
  cpus[$key]+=" $last"
  memory[$key]+=" $(tail -n 1 peak)"
}

started=$SECONDS
for mib in "${sizes[@]}"; do
  # One compile of each fast way, untimed, so that the first round does not
  # pay alone for reading the compilers and headers from the disk.
  for cell in "${cells[@]}"; do
    read -r -a words <<<"${cell#*|}"
    for way in ${ways[$cell]}; do
      read -r -a extra <<<"$(source_of "$way" "$mib")"
      "${words[@]}" "${extra[@]}" "${flags[@]}" -c -o /dev/null
    done
  done
  for ((round = 0; round < rounds; round++)); do
    for cell in "${cells[@]}"; do
      read -r -a words <<<"${cell#*|}"
      read -r -a fast <<<"${ways[$cell]}"
      if ((round % 2)); then
        for ((i = 0, j = ${#fast[@]} - 1; i < j; i++, j--)); do
          t=${fast[i]}; fast[i]=${fast[j]}; fast[j]=$t
        done
      fi
      order=("${fast[@]}")
      ((round < listing_rounds)) && order+=(listing)
      declare -A this=()
      for way in "${order[@]}"; do
        read -r -a extra <<<"$(source_of "$way" "$mib")"
        compile "$mib|$cell|$way" "${words[@]}" "${extra[@]}"
        this[$way]=$last
      done
      for way in "${order[@]}"; do
        [ "$way" = bare_incbin ] && continue
        ratios[$mib|$cell|$way]+=" $(echo "${this[$way]} / ${this[bare_incbin]}" | bc -l)"
      done
      unset this
    done
  done
done
minutes=$(((SECONDS - started + 30) / 60))

seconds() { awk -v t="$1" 'BEGIN { if (t < 1) printf "%.0f ms", t * 1000; else printf (t < 10 ? "%.2f s" : "%.1f s"), t }'; }
times_over() { awk -v r="$1" 'BEGIN { printf (r < 10 ? "%.2fx" : (r < 100 ? "%.1fx" : "%.0fx")), r }'; }
entry() { # key
  local key=$1
  if [ -z "${cpus[$key]:-}" ]; then
    printf -- '-'
    return
  fi
  printf '%s, %s MiB' "$(seconds "$(median <<<"${cpus[$key]}")")" \
    "$(awk -v k="$(median <<<"${memory[$key]}")" 'BEGIN { printf "%.0f", k / 1024 }')"
  [ -n "${ratios[$key]:-}" ] && printf ', %s' "$(times_over "$(median <<<"${ratios[$key]}")")"
  return 0
}

echo "| file | compiler, standard | bare \`.incbin\` | bare \`#embed\` | generated, \`.incbin\` | generated, \`#embed\` (\`-U__ELF__\`) | generated, listing (\`--listing\`) |"
echo "|---|---|---|---|---|---|---|"
for mib in "${sizes[@]}"; do
  for cell in "${cells[@]}"; do
    row="| $mib MiB | ${cell%|*} "
    for way in bare_incbin bare_embed generated_incbin generated_embed listing; do
      row+="| $(entry "$mib|$cell|$way") "
    done
    echo "$row|"
  done
done
echo
echo "Each entry: median CPU time (user + system), median peak memory, and the median of the"
echo "rounds' ratios to the bare \`.incbin\` of the same cell and round; $rounds rounds, the listing"
echo "$listing_rounds; $(nproc) cores; the rounds took $minutes min. Where the \`#embed\` entry is"
echo "empty, -U__ELF__ takes the listing, the same as --listing, and is not timed again."
for cell in "${cells[@]}"; do
  read -r -a words <<<"${cell#*|}"
  "${words[0]}" --version | head -n 1
done | sed 's/^g++/gcc/' | awk '!seen[$0]++'

over=""
for mib in "${sizes[@]}"; do
  for cell in "${cells[@]}"; do
    ratio=$(median <<<"${ratios[$mib|$cell|generated_incbin]}")
    if [ "$(echo "$ratio > 1.5" | bc -l)" = 1 ]; then
      over+="$mib MiB ${cell%|*} ($(times_over "$ratio")); "
    fi
  done
done
if [ -z "$over" ]; then
  echo "Goal met: every cell's generated .incbin is within 1.5x of the bare .incbin."
else
  echo "Goal missed: the generated .incbin is over 1.5x the bare .incbin in ${over%; }."
fi
