#!/usr/bin/env bash
# Compiles the processor check for x86-64 macOS and for MSVC-compatible
# compilers, whose linkers have no runtime library with the compilers' own
# processor check in it, and fails if the code refers to that library or
# does not ask the processor with cpuid. This machine's C++ headers stand in
# for the targets' own.
#   processor_check_test.sh <clang> <source dir> <C++ include dir>...
set -euo pipefail
clang=$1
source=$(cd "$2" && pwd)
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

headers=()
for dir in "$@"; do headers+=(-idirafter "$dir"); done

# GNU C++ lets libstdc++ take __int128 as an integer under an MSVC target;
# the intrinsics header's aligned allocation wants the Windows SDK, and the
# check needs none of it.
for target in x86_64-apple-macos11 x86_64-pc-windows-msvc; do
  "$clang" --target="$target" -std=gnu++20 -O2 -Wno-stdlibcxx-not-found -D__MM_MALLOC_H -I"$source/src" "${headers[@]}" \
    -S -o "$work/$target.s" "$source/src/listing/kernel_choice.cpp"
  if grep -E '__cpu_model|__cpu_indicator_init' "$work/$target.s"; then
    fail "$target: the check needs the compiler's runtime library"
  fi
  grep -qw cpuid "$work/$target.s" || fail "$target: the check does not ask the processor"
  echo "ok: $target, cpuid and no runtime library"
done
