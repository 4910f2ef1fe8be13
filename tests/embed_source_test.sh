#!/usr/bin/env bash
# Compiles what kormelt-embed writes, for five files (random bytes with every
# bidirectional control, a UTF-8 text with --text, an empty file, one with
# --align and --section, one with --listing), in a folder whose name holds a
# blank, a quote, a letter beyond ASCII and a bidirectional control, and in
# one with a backslash: with gcc, clang, clang-16 and clang-19, in C89 to C2x and C++98 to
# C++2b, under strict warnings as errors, once as the compiler is and once
# without __ELF__, as a GNU compiler for a target that has no .incbin way
# sees it. Each time it checks the bytes, sizes, alignment and section, and
# which way the compiler took. Then -flto, a shared library, unused sections
# collected, and compiler caches across a change of the file.
#   embed_source_test.sh <kormelt-embed> <source dir>
set -euo pipefail
generator=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "${BASH_SOURCE[0]}")/embed_fixtures.bash"

fixtures="$work/fixtures"
make_embed_fixtures "$fixtures"
generated="$work/gen \"q\" é ‮"
generate_fixtures "$fixtures" "$generated/kormelt" "$generator"
check_c="$source/tests/embed_consumer/check.c"

strict=(-Wall -Wextra -Wpedantic -Werror)
flags_of() { # compiler
  case $1 in
    clang*) echo "${strict[*]} -Wmissing-variable-declarations" ;;
    *) echo "${strict[*]} -Wbidi-chars=any" ;;
  esac
}

# The program writes each array back to a file named after it; its bytes,
# the alignment and the section are checked.
check_program() { # folder with ./check, [the ELF file that holds the arrays]
  local elf=${2:-$1/check}
  (cd "$1" && ./check) || fail "$1: the program found its arrays wrong"
  for name in "${embed_names[@]}"; do
    cmp "$1/$name.out" "$fixtures/"$name.* || fail "$1: $name came back changed"
  done
  local symbol address index
  symbol=$(readelf -sW "$elf" | awk '$8 == "aligned_blob" { print $2, $7 }')
  [ -n "$symbol" ] || fail "$1: no symbol aligned_blob in the program"
  read -r address index <<<"$symbol"
  (( 16#$address % 64 == 0 )) || fail "$1: aligned_blob at $address is not aligned to 64"
  # The section holds the array alone, not its size.
  readelf -SW "$elf" | grep -qE "\[ *$index\] \.kormelt_blob +PROGBITS +[0-9a-f]+ [0-9a-f]+ 0*$(printf %x "$(wc -c <"$fixtures/aligned_blob.bin")") " ||
    fail "$1: aligned_blob is not alone in .kormelt_blob"
}

# The way a compile took, from the files it read: the listing, the copy by
# #embed, or neither, when the assembler reads the copy.
way_taken() { # compiler and flags...
  local deps
  deps=$("$@" -M "$generated/kormelt/random_bytes.c")
  grep -q "listed_bytes" <<<"$("$@" -M "$generated/kormelt/listed_bytes.c")" || fail "$*: listed_bytes was not listed"
  if grep -q "random_bytes\.inc" <<<"$deps"; then echo listing
  elif grep -q "random_bytes\.bin" <<<"$deps"; then echo embed
  else echo incbin; fi
}
# GCC and Clang assemble the copy on ELF targets. Without that, clang 19 and
# gcc 15 take #embed in C23 without a word; in C++, gcc 15 only from C++26
# on, and clang 19 never.
expected_way() { # compiler, language, standard, elf or not
  local major needed=19
  [ "$4" = elf ] && { echo incbin; return; }
  major=$("$1" -dumpversion | cut -d. -f1)
  "$1" --version | grep -q clang || needed=15
  [[ $2 == C && $3 =~ ^(c23|c2x)$ ]] && ((major >= needed)) && echo embed || echo listing
}

for compiler in "gcc g++" "clang clang++" "clang-16 clang++-16" "clang-19 clang++-19"; do
  read -r cc cxx <<<"$compiler"
  if ! command -v "$cc" >/dev/null; then
    [[ $cc == *-* ]] || fail "$cc is missing: scripts/install-deps test installs it"
    echo "skipped: $cc is not installed"
    continue
  fi
  read -ra flags <<<"$(flags_of "$cc")"
  for standard in c89 c99 c11 c17 c2x c++98 c++11 c++17 c++20 c++2b; do
    for target in elf other; do
      out="$work/strict/$cc-$standard-$target"
      mkdir -p "$out"
      base=("$cc" -std="$standard" "${flags[@]}") as=(-x c) lang=C
      [[ $standard == c++* ]] && { base=("$cxx" -std="$standard" "${flags[@]}"); as=(-x c++); lang=CXX; }
      compile=("${base[@]}" "${as[@]}")
      [ "$target" = elf ] || compile+=(-U__ELF__)
      for name in "${embed_names[@]}"; do
        "${compile[@]}" -c -o "$out/$name.o" "$generated/kormelt/$name.c" 2>"$work/compile.log" ||
          { cat "$work/compile.log"; fail "${compile[*]}: $name"; }
      done
      "${base[@]}" -I "$generated" -o "$out/check" "${as[@]}" "$check_c" -x none "$out"/*.o 2>"$work/compile.log" ||
        { cat "$work/compile.log"; fail "${base[*]}: check.c"; }
      check_program "$out"
      taken=$(way_taken "${compile[@]}")
      [ "$taken" = "$(expected_way "$cc" "$lang" "$standard" "$target")" ] ||
        fail "${compile[*]} took the $taken"
    done
  done
  echo "ok: $cc in C89 to C2x and C++98 to C++2b, as it is and without __ELF__"
done

# clang 19 finds no file to embed beside a source whose folder holds a
# backslash, and takes the listing; the assembler finds the copy.
generated="$work/back\\slash"
generate_fixtures "$fixtures" "$generated/kormelt" "$generator"
for compile in "gcc -std=c99 incbin" "clang-19 -std=c23 incbin" "clang-19 -std=c23 -U__ELF__ listing"; do
  read -ra compile <<<"$compile"
  command -v "${compile[0]}" >/dev/null || { echo "skipped: ${compile[0]} is not installed"; continue; }
  expected=${compile[-1]}
  unset 'compile[-1]'
  out="$work/backslash-${compile[0]}-$expected"
  mkdir -p "$out"
  for name in "${embed_names[@]}"; do
    "${compile[@]}" "${strict[@]}" -c -o "$out/$name.o" "$generated/kormelt/$name.c"
  done
  "${compile[0]}" -I "$generated" -o "$out/check" "$check_c" "$out"/*.o
  check_program "$out"
  [ "$(way_taken "${compile[@]}")" = "$expected" ] || fail "${compile[*]} in $generated did not take the $expected"
done
echo "ok: a folder with a backslash in its name"

# Builds that must keep the bytes: link-time optimization, which assembles
# the copy when it links, here from another folder; a shared library; and
# unused sections collected, where the arrays are used.
build_with() { # name, compiler, flags for every step...
  local out="$work/builds/$1" cc=$2
  shift 2
  mkdir -p "$out"
  for name in "${embed_names[@]}"; do
    "$cc" "$@" -c -o "$out/$name.o" "$generated/kormelt/$name.c"
  done
  "$cc" "$@" -I "$generated" -c -o "$out/check.o" "$check_c"
  echo "$out"
}
for cc in gcc clang-19; do
  command -v "$cc" >/dev/null || { echo "skipped: $cc is not installed"; continue; }
  out=$(build_with "lto-$cc" "$cc" -O2 -flto)
  (cd / && "$cc" -O2 -flto -o "$out/check" "$out"/*.o) || fail "$cc -flto did not link"
  check_program "$out"
  out=$(build_with "shared-$cc" "$cc" -O2 -fPIC)
  "$cc" -shared -o "$out/libembedded.so" "$out"/[^c]*.o
  "$cc" -o "$out/check" "$out/check.o" -L"$out" -lembedded -Wl,-rpath,"$out"
  check_program "$out" "$out/libembedded.so"
  out=$(build_with "gc-$cc" "$cc" -O2 -ffunction-sections -fdata-sections)
  "$cc" -Wl,--gc-sections -o "$out/check" "$out"/*.o
  check_program "$out"
  echo "ok: $cc with -flto, in a shared library, and with unused sections collected"
done

# A compiler cache sees a change of the file's bytes, also of the same size,
# when the assembler or #embed reads them, since the source names their hash.
command -v ccache >/dev/null || fail "ccache is missing: scripts/install-deps test installs it"
export CCACHE_DIR="$work/ccache"
for compile in "gcc -std=c99" "clang-19 -std=c23 -U__ELF__"; do
  read -ra compile <<<"$compile"
  command -v "${compile[0]}" >/dev/null || { echo "skipped: ${compile[0]} is not installed"; continue; }
  rm -rf "$work/cached"
  cp -R "$fixtures" "$work/cached"
  printf '#include "random_bytes.h"\n#include <stdio.h>\nint main(void)\n{\n    return fwrite(random_bytes, 1, random_bytes_size, stdout) != random_bytes_size;\n}\n' >"$work/cached/show.c"
  for round in 1 2; do
    "$generator" random_bytes "$work/cached/random_bytes.bin" "$work/cached-gen"
    ccache "${compile[@]}" -c -o "$work/cached/random_bytes.o" "$work/cached-gen/random_bytes.c"
    "${compile[0]}" -I "$work/cached-gen" -o "$work/cached/show" "$work/cached/show.c" "$work/cached/random_bytes.o"
    "$work/cached/show" | cmp - "$work/cached/random_bytes.bin" || fail "${compile[*]} through ccache: round $round gave other bytes"
    printf '\x80' | dd of="$work/cached/random_bytes.bin" bs=1 seek=100 conv=notrunc status=none
  done
  echo "ok: ccache and ${compile[*]} see a change of the same size"
done
