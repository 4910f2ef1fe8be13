#!/usr/bin/env bash
# For a cross build: runs the host's kormelt-embed through the emulator on
# the five fixtures of the embed tests, into a folder whose name holds a
# blank, a letter beyond ASCII and a bidirectional control; compiles what it
# wrote with the host's compiler, in C99 and C++17 under strict warnings as
# errors; runs the program through the emulator and checks every byte, size
# and the alignment, and that the assembler read the copy.
#   embed_host_test.sh <emulator words>... -- <kormelt-embed> <C++ compiler> <source dir>
set -euo pipefail
emulator=()
while [ "$1" != -- ]; do emulator+=("$1"); shift; done
generator=$2 compiler=$3 source=$(cd "$4" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "${BASH_SOURCE[0]}")/embed_fixtures.bash"

fixtures="$work/fixtures"
make_embed_fixtures "$fixtures"
generated="$work/gen é ‮"
generate_fixtures "$fixtures" "$generated/kormelt" "${emulator[@]}" "$generator"

# Under wine the generator names the copies by Windows paths, Z: being the
# root; the compiler runs here, where a Z: beside it leads to the root.
ln -s / "$work/Z:"
cd "$work"

strict=(-Wall -Wextra -Wpedantic -Werror -Wbidi-chars=any)
for standard in c99 c++17; do
  out="$work/$standard"
  mkdir "$out"
  language=c
  [[ $standard == c++* ]] && language=c++
  for name in "${embed_names[@]}"; do
    "$compiler" -x "$language" -std="$standard" "${strict[@]}" -c -o "$out/$name.o" "$generated/kormelt/$name.c" ||
      fail "$standard: $name did not compile"
  done
  "$compiler" -x "$language" -std="$standard" "${strict[@]}" -I "$generated" -c -o "$out/check.o" \
    "$source/tests/embed_consumer/check.c"
  "$compiler" -static -o "$out/check" "$out"/*.o
  program=./check
  [ -f "$out/check.exe" ] && program=./check.exe
  (cd "$out" && "${emulator[@]}" "$program") || fail "$standard: the program found its arrays wrong"
  for name in "${embed_names[@]}"; do
    cmp "$out/$name.out" "$fixtures/"$name.* || fail "$standard: $name came back changed"
  done
  ! "$compiler" -x "$language" -std="$standard" -M "$generated/kormelt/random_bytes.c" | grep -E "random_bytes\.(inc|bin)" ||
    fail "$standard: the assembler did not read the copy"
  echo "ok: $standard, exact bytes by .incbin"
done
