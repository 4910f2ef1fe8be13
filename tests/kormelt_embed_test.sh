#!/usr/bin/env bash
# Builds tests/embed_consumer, which embeds four files with kormelt_embed,
# against an install and this tree, in C, C++ and both, with gcc and
# clang-19, Ninja and make, strict warnings as errors; checks the bytes,
# sizes, alignment and section of each array, what a rebuild does, the
# generated sources under every compiler and standard, and each bad call.
#   kormelt_embed_test.sh <build dir> <source dir>
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
fixtures="$work/fixtures"
mkdir "$fixtures"
# Random bytes, then every bidirectional control followed by a high byte,
# so that the comment's pairs would copy each one whole.
RANDOM=7
bytes=""
for ((i = 0; i < 4096; i++)); do printf -v byte '\\x%02x' $((RANDOM % 256)); bytes+=$byte; done
for control in '\xe2\x80\xaa' '\xe2\x80\xab' '\xe2\x80\xac' '\xe2\x80\xad' '\xe2\x80\xae' '\xe2\x81\xa6' \
               '\xe2\x81\xa7' '\xe2\x81\xa8' '\xe2\x81\xa9' '\xe2\x80\x8e' '\xe2\x80\x8f'; do
  bytes+="$control\\xc3"
done
printf "$bytes" >"$fixtures/random_bytes.bin"
cp "$fixtures/random_bytes.bin" "$fixtures/listed_bytes.bin"
printf '日本語のテキスト「かな」\n*/ /* \\\r\nend' >"$fixtures/utf8_text.txt"
: >"$fixtures/empty_file.bin"
printf 'aligned\0blob\377' >"$fixtures/aligned_blob.bin"
names=(random_bytes utf8_text empty_file aligned_blob listed_bytes)

strict="-Wall -Wextra -Wpedantic -Werror"
gcc_flags="$strict -Wbidi-chars=any"
clang_flags="$strict -Wmissing-variable-declarations"

align=64
check_program() { # build dir
  (cd "$1" && ./check) || fail "$1: the program found its arrays wrong"
  for name in "${names[@]}"; do
    cmp "$1/$name.out" "$fixtures/"$name.* || fail "$1: $name came back changed"
  done
  local symbol
  symbol=$(readelf -sW "$1/check" | awk '$8 == "aligned_blob" { print $2, $7 }')
  [ -n "$symbol" ] || fail "$1: no symbol aligned_blob in the program"
  read -r address index <<<"$symbol"
  (( 16#$address % align == 0 )) || fail "$1: aligned_blob at $address is not aligned to $align"
  readelf -SW "$1/check" | grep -q "\[ *$index\] \.kormelt_blob " || fail "$1: aligned_blob is not in .kormelt_blob"
}

# Which way the array of random_bytes was made, from the files its object
# was compiled from: "embed" from the copy of the file, "listing" else. The
# array of listed_bytes, which asks for the listing, must always be listed.
path_taken() { # build dir
  local deps
  deps=$(ninja -C "$1" -t deps)
  grep -q "kormelt_embed/check/listed_bytes.inc" <<<"$deps" || fail "$1: listed_bytes was not listed"
  if grep -q "kormelt_embed/check/random_bytes.bin" <<<"$deps"; then echo embed; else echo listing; fi
}
# clang 19 and gcc 15 take #embed in C23 without a word; in C++, gcc 15
# only from C++26 on, and clang 19 never.
expected_path() { # C compiler, language, standard
  local major needed=19
  major=$("$1" -dumpversion | cut -d. -f1)
  "$1" --version | grep -q clang || needed=15
  [[ $2 == C && $3 =~ ^(23|c2x)$ ]] && ((major >= needed)) && echo embed || echo listing
}

# way, generator, C compiler, C++ compiler, languages, standard
consumers=(
  "installed    Ninja          gcc      g++        C     90"
  "installed    Ninja          gcc      g++        C     23"
  "installed    Ninja          clang-19 clang++-19 C     90"
  "subdirectory Ninja          clang-19 clang++-19 C     23"
  "installed    Ninja          gcc      g++        CXX   98"
  "subdirectory Ninja          clang-19 clang++-19 CXX   23"
  "subdirectory Ninja          gcc      g++        C;CXX 11"
  "installed    Unix_Makefiles clang  clang++    C;CXX 17"
)
for row in "${consumers[@]}"; do
  read -r way generator cc cxx languages standard <<<"$row"
  if ! command -v "$cc" >/dev/null; then
    echo "skipped: $cc is not installed ($row)"
    continue
  fi
  flags=$gcc_flags
  [[ $cc == clang* ]] && flags=$clang_flags
  case $way in
    installed) from=(-DCMAKE_PREFIX_PATH="$work/prefix") ;;
    subdirectory) from=(-DKORMELT_SOURCE_DIR="$source") ;;
  esac
  dir="$work/${way}-${cc}-${languages/;/+}-$standard"
  cmake -S "$source/tests/embed_consumer" -B "$dir" -G "${generator/_/ }" "${from[@]}" \
    -DFIXTURES="$fixtures" -DLANGUAGES="$languages" \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_STANDARD="$standard" -DCMAKE_C_EXTENSIONS=OFF -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_STANDARD="$standard" -DCMAKE_CXX_EXTENSIONS=OFF \
    -DCMAKE_CXX_FLAGS="$flags" >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "$row: configure"; }
  cmake --build "$dir" -j2 >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "$row: build"; }
  check_program "$dir"
  if [ "$generator" = Ninja ]; then
    [ "$(path_taken "$dir")" = "$(expected_path "$cc" "${languages%%;*}" "$standard")" ] ||
      fail "$row: the array was made the other way"
  fi
  echo "ok: $row ($(expected_path "$cc" "${languages%%;*}" "$standard"))"
done

# An unchanged tree does no work, also after a new configure; a file changed
# to other bytes of the same size is embedded again, either way it is made.
ninja_dirs=("$work/installed-gcc-C-90")
[ -d "$work/subdirectory-clang-19-C-23" ] && ninja_dirs+=("$work/subdirectory-clang-19-C-23")
make_dir="$work/installed-clang-C+CXX-17"
for dir in "${ninja_dirs[@]}"; do
  for step in build configure; do
    [ "$step" = configure ] && cmake "$dir" >/dev/null
    cmake --build "$dir" | grep -q "ninja: no work to do" || fail "$dir: an unchanged tree was built again after $step"
  done
done
! cmake --build "$make_dir" | grep -E "Listing|Embedding|Building|Linking" || fail "make built an unchanged tree again"
sleep 1 # a coarse file clock must still see the change
printf 'ALIGNED\0BLOB\376' >"$fixtures/aligned_blob.bin"
printf '\x80' | dd of="$fixtures/random_bytes.bin" bs=1 seek=100 conv=notrunc status=none
for dir in "${ninja_dirs[@]}" "$make_dir"; do
  cmake --build "$dir" >/dev/null
  check_program "$dir"
done
# A changed call is embedded again too.
align=4096
for dir in "${ninja_dirs[@]}" "$make_dir"; do
  cmake "$dir" -DBLOB_ALIGN=$align >/dev/null
  cmake --build "$dir" >/dev/null
  check_program "$dir"
done
echo "ok: an unchanged tree does no work; a changed file of the same size, or a changed call, is embedded again"

# The generated sources with every compiler, in every standard.
generated="${ninja_dirs[0]}/kormelt_embed/check"
for compiler in "gcc g++" "clang clang++" "clang-16 clang++-16" "clang-19 clang++-19"; do
  read -r cc cxx <<<"$compiler"
  if ! command -v "$cc" >/dev/null; then
    [[ $cc == *-* ]] || fail "$cc is missing: scripts/install-deps test installs it"
    echo "skipped: $cc is not installed"
    continue
  fi
  flags=$gcc_flags
  [[ $cc == clang* ]] && flags=$clang_flags
  for standard in c89 c99 c11 c17 c2x c++98 c++11 c++17 c++20 c++2b; do
    out="$work/strict/$cc-$standard"
    mkdir -p "$out"
    language=(); compile=$cc; lang=C
    [[ $standard == c++* ]] && { language=(-x c++); compile=$cxx; lang=CXX; }
    # shellcheck disable=SC2086
    $compile -std="$standard" $flags -I "$generated" -o "$out/check" "${language[@]}" "$generated"/*.c \
      "$source/tests/embed_consumer/check.c" 2>"$work/compile.log" || { cat "$work/compile.log"; fail "$cc -std=$standard"; }
    check_program "$out"
    taken=listing
    $compile -std="$standard" -M -I "$generated" "${language[@]}" "$generated/random_bytes.c" |
      grep -q "random_bytes\.bin" && taken=embed
    [ "$taken" = "$(expected_path "$cc" "$lang" "$standard")" ] ||
      fail "$cc -std=$standard made the array from the $taken"
  done
  echo "ok: $cc in C89 to C2x and C++98 to C++2b"
done

# Each bad call stops the configure with a message that names the function.
mkdir "$work/bad-src"
cat >"$work/bad-src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(bad LANGUAGES C)
find_package(kormelt 3.0 REQUIRED)
add_executable(program main.c)
cmake_language(EVAL CODE "${CALL}")
CMAKE
: >"$work/bad-src/main.c"
bad_calls=(
  "kormelt_embed(program 2logo SOURCE logo.bin)|the name 2logo is not a C identifier"
  "kormelt_embed(program logo-2 SOURCE logo.bin)|the name logo-2 is not a C identifier"
  "kormelt_embed(program logo)|usage: kormelt_embed(<target> <name> SOURCE <file>"
  "kormelt_embed(program logo SOURCE)|usage: kormelt_embed("
  "kormelt_embed(program logo SOURCE logo.bin ALIGN 24)|ALIGN 24 is not a power of two"
  "kormelt_embed(program logo SOURCE logo.bin ALIGN 0)|ALIGN 0 is not a power of two"
  "kormelt_embed(missing logo SOURCE logo.bin)|there is no target missing"
  "kormelt_embed(program logo SOURCE a.bin)
kormelt_embed(program logo SOURCE b.bin)|program has a logo already"
  "kormelt_embed(program logo SOURCE logo.bin SECTION \"a\\\"b\")|is not a section name"
  "set(CMAKE_C_COMPILER_ID MSVC)
kormelt_embed(program logo SOURCE logo.bin SECTION .blob)|section attribute of GCC or Clang, which MSVC lacks"
  "set(CMAKE_C_COMPILER_ID TI)
kormelt_embed(program logo SOURCE logo.bin ALIGN 4)|ALIGN needs GCC, Clang or MSVC, not TI"
)
for row in "${bad_calls[@]}"; do
  call=${row%|*} message=${row##*|}
  if cmake -S "$work/bad-src" -B "$work/bad" -DCMAKE_PREFIX_PATH="$work/prefix" -DCALL="$call" \
       >"$work/bad.log" 2>&1; then
    fail "this call was taken: $call"
  fi
  tr -s ' \n' ' ' <"$work/bad.log" | grep -qF "kormelt_embed" || { cat "$work/bad.log"; fail "no kormelt_embed in the message"; }
  tr -s ' \n' ' ' <"$work/bad.log" | grep -qF "$message" || { cat "$work/bad.log"; fail "not \"$message\""; }
done
echo "ok: each bad call stops the configure with its message"

# A tool that writes something other than a C listing, as another tool
# named by KORMELT_EXECUTABLE might, fails the build rather than give an
# array and a size that do not match.
mkdir "$work/other-tool"
printf '#!/bin/sh\nprintf "this is not a listing at all\\r\\n" >"$2"\n' >"$work/other-tool/kormelt"
chmod +x "$work/other-tool/kormelt"
cmake -S "$source/tests/embed_consumer" -B "$work/other" -DKORMELT_SOURCE_DIR="$source" \
  -DKORMELT_EXECUTABLE="$work/other-tool/kormelt" -DFIXTURES="$fixtures" -DLANGUAGES=C -G Ninja >/dev/null
if cmake --build "$work/other" >"$work/other.log" 2>&1; then
  fail "an array was made from what is not a C listing"
fi
tr -s ' \n' ' ' <"$work/other.log" | grep -q "is not a C listing of kormelt's" || { cat "$work/other.log"; fail "no word of the listing"; }
echo "ok: what is not a C listing fails the build"
