#!/usr/bin/env bash
# Builds tests/embed_consumer, which embeds five files with kormelt_embed,
# against an install and this tree, in C, C++ and both, with gcc and
# clang-19, Ninja and make, strict warnings as errors; checks the bytes,
# sizes, alignment and section of each array, which way each was made, what
# a rebuild and a clean do, and each bad call.
#   kormelt_embed_test.sh <build dir> <source dir>
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
. "$(dirname "${BASH_SOURCE[0]}")/embed_fixtures.bash"
# The fixtures' folder name holds parentheses, which a shell reads as its own.
fixtures="$work/fixtures (1)"
make_embed_fixtures "$fixtures"
names=("${embed_names[@]}")

strict="-Wall -Wextra -Wpedantic -Werror"
gcc_flags="$strict -Wbidi-chars=any"
clang_flags="$strict -Wmissing-variable-declarations"

align=64
check_program() { # build dir
  (cd "$1" && ./check) || fail "$1: the program found its arrays wrong"
  for name in "${names[@]}"; do
    cmp "$1/$name.out" "$fixtures/"$name.* || fail "$1: $name came back changed"
  done
  # The 0 byte after the text is the array's own, not what happens to follow it.
  local symbol text_size
  text_size=$(readelf -sW "$1/check" | awk '$8 == "utf8_text" { print $3 }')
  [ "$text_size" = $(($(wc -c <"$fixtures/utf8_text.txt") + 1)) ] || fail "$1: utf8_text has ${text_size:-no} bytes"
  symbol=$(readelf -sW "$1/check" | awk '$8 == "aligned_blob" { print $2, $7 }')
  [ -n "$symbol" ] || fail "$1: no symbol aligned_blob in the program"
  read -r address index <<<"$symbol"
  (( 16#$address % align == 0 )) || fail "$1: aligned_blob at $address is not aligned to $align"
  readelf -SW "$1/check" | grep -q "\[ *$index\] \.kormelt_blob " || fail "$1: aligned_blob is not in .kormelt_blob"
}

# Which way the array of random_bytes was made, from the files its object
# was compiled from: the listing, the copy by #embed, or neither, when the
# assembler reads the copy, as GCC and Clang do on ELF targets. The array of
# listed_bytes, which asks for the listing, must always be listed.
path_taken() { # build dir
  local deps
  deps=$(ninja -C "$1" -t deps)
  grep -q "kormelt_embed/check/kormelt/listed_bytes.inc" <<<"$deps" || fail "$1: listed_bytes was not listed"
  if grep -q "kormelt_embed/check/kormelt/random_bytes.inc" <<<"$deps"; then echo listing
  elif grep -q "kormelt_embed/check/kormelt/random_bytes.bin" <<<"$deps"; then echo embed
  else echo incbin; fi
}

# The build folders' names hold a blank, a letter beyond ASCII and a
# bidirectional control (CMake itself takes no quote, and takes a backslash
# for a separator).
builds="$work/b é ‮"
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
  dir="$builds/${way}-${cc}-${languages/;/+}-$standard"
  cmake -S "$source/tests/embed_consumer" -B "$dir" -G "${generator/_/ }" "${from[@]}" \
    -DFIXTURES="$fixtures" -DLANGUAGES="$languages" \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_STANDARD="$standard" -DCMAKE_C_EXTENSIONS=OFF -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_STANDARD="$standard" -DCMAKE_CXX_EXTENSIONS=OFF \
    -DCMAKE_CXX_FLAGS="$flags" >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "$row: configure"; }
  cmake --build "$dir" -j2 >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "$row: build"; }
  check_program "$dir"
  if [ "$generator" = Ninja ]; then
    [ "$(path_taken "$dir")" = incbin ] || fail "$row: the assembler did not read the copy"
  fi
  echo "ok: $row"
done

# An unchanged tree does no work, also after a new configure; a file changed
# to other bytes of the same size is embedded again, either way it is made.
ninja_dirs=("$builds/installed-gcc-C-90")
[ -d "$builds/subdirectory-clang-19-C-23" ] && ninja_dirs+=("$builds/subdirectory-clang-19-C-23")
make_dir="$builds/installed-clang-C+CXX-17"
for dir in "${ninja_dirs[@]}"; do
  for step in build configure; do
    [ "$step" = configure ] && cmake "$dir" >/dev/null
    cmake --build "$dir" | grep -q "ninja: no work to do" || fail "$dir: an unchanged tree was built again after $step"
  done
done
! cmake --build "$make_dir" | grep -E "Listing|Embedding|Building|Linking" || fail "make built an unchanged tree again"
# A file touched but not changed runs the generator alone; Ninja compiles nothing.
sleep 1
touch "$fixtures/random_bytes.bin"
for dir in "${ninja_dirs[@]}"; do
  cmake --build "$dir" >"$work/build.log"
  grep -q "Embedding" "$work/build.log" || fail "$dir: a touched file was not embedded again"
  ! grep -q "Building" "$work/build.log" || fail "$dir: a touched file that did not change was compiled again"
done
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

# A clean takes away every file that the generator wrote.
for dir in "${ninja_dirs[@]}" "$make_dir"; do
  cmake --build "$dir" --target clean >/dev/null
  left=$(ls -A "$dir/kormelt_embed/check/kormelt")
  [ -z "$left" ] || fail "$dir: a clean left" $left
done
echo "ok: a clean leaves nothing of what was embedded"

# Each bad call stops the configure with a message that names the function
# and what was wrong; each good one is taken.
mkdir "$work/bad-src" "$work/bad-src/folder"
cat >"$work/bad-src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(bad LANGUAGES ${LANGUAGES})
find_package(kormelt 3.0 REQUIRED)
add_executable(program main.c)
cmake_language(EVAL CODE "${CALL}")
CMAKE
: >"$work/bad-src/main.c"
: >"$work/bad-src/logo.bin"
bad_calls=(
  "kormelt_embed(program 2logo SOURCE logo.bin)|the name 2logo is not a C identifier"
  "kormelt_embed(program logo-2 SOURCE logo.bin)|the name logo-2 is not a C identifier"
  "kormelt_embed(program int SOURCE logo.bin)|the name int is a keyword of C or C++; a name becomes a symbol"
  "kormelt_embed(program class SOURCE logo.bin)|the name class is a keyword of C or C++"
  "kormelt_embed(program new SOURCE logo.bin)|the name new is a keyword of C or C++"
  "kormelt_embed(program typeof_unqual SOURCE logo.bin)|the name typeof_unqual is a keyword of C or C++"
  "kormelt_embed(program co_await SOURCE logo.bin)|the name co_await is a keyword of C or C++"
  "kormelt_embed(program contract_assert SOURCE logo.bin)|the name contract_assert is a keyword of C or C++"
  "kormelt_embed(program logo)|SOURCE <file> or DIRECTORY <folder> is missing; usage: kormelt_embed(<target> <name> SOURCE <file>"
  "kormelt_embed(program logo SOURCE)|SOURCE needs a value; usage: kormelt_embed("
  "kormelt_embed(program logo SOURCE logo.bin ALIGN)|ALIGN needs a value; usage: kormelt_embed("
  "kormelt_embed(program logo SOURCE logo.bin COMPRESSED)|it takes no COMPRESSED; usage: kormelt_embed("
  "kormelt_embed(program logo SOURCE logo.bin DIRECTORY folder)|SOURCE and DIRECTORY do not go together; usage:"
  "kormelt_embed(program logo SOURCE logo.bin FILES *.png)|FILES and COMPRESS go with DIRECTORY; usage:"
  "kormelt_embed(program logo SOURCE logo.bin COMPRESS gzip)|FILES and COMPRESS go with DIRECTORY; usage:"
  "kormelt_embed(program site DIRECTORY folder COMPRESS zip)|COMPRESS takes gzip, not zip; usage:"
  "set_property(GLOBAL PROPERTY KORMELT_EMBED_GZIP OFF)
kormelt_embed(program site DIRECTORY folder COMPRESS gzip)|COMPRESS gzip needs zlib, which kormelt-embed was built without"
  "kormelt_embed(program site DIRECTORY logo.bin)|DIRECTORY $work/bad-src/logo.bin is not a folder"
  "kormelt_embed(program logo SOURCE logo.bin ALIGN 24)|ALIGN 24 is not a power of two from 1 to 1073741824"
  "kormelt_embed(program logo SOURCE logo.bin ALIGN 0)|ALIGN 0 is not a power of two"
  "kormelt_embed(program logo SOURCE logo.bin ALIGN 2147483648)|ALIGN 2147483648 is not a power of two"
  "kormelt_embed(program logo SOURCE logo.bin ALIGN 016)|ALIGN 016 is not a power of two"
  "kormelt_embed(missing logo SOURCE logo.bin)|there is no target missing; call it after the target is made"
  "add_library(face INTERFACE)
kormelt_embed(face logo SOURCE logo.bin)|face is an INTERFACE_LIBRARY target, which compiles nothing"
  "add_custom_target(steps)
kormelt_embed(steps logo SOURCE logo.bin)|steps is an UTILITY target, which compiles nothing"
  "add_library(elsewhere STATIC IMPORTED)
kormelt_embed(elsewhere logo SOURCE logo.bin)|elsewhere is an imported target, built elsewhere"
  "kormelt_embed(program logo SOURCE a.bin)
kormelt_embed(program logo SOURCE b.bin)|program has a logo already"
  "kormelt_embed(program site DIRECTORY folder)
kormelt_embed(program site_count SOURCE logo.bin)|program has a site_count already"
  "kormelt_embed(program logo SOURCE missing.bin)|SOURCE $work/bad-src/missing.bin does not exist, and no rule of the project makes it"
  "kormelt_embed(program logo SOURCE folder)|SOURCE $work/bad-src/folder is a folder, not a file"
  "kormelt_embed(program logo SOURCE logo.bin SECTION \"a\\\"b\")|SECTION a\"b is not a section name (letters, digits and _ . \$ ,)"
  "set(CMAKE_C_COMPILER_ID MSVC)
kormelt_embed(program logo SOURCE logo.bin SECTION .blob)|SECTION needs the section attribute of GCC or Clang, which MSVC lacks"
  "set(CMAKE_C_COMPILER_ID TI)
kormelt_embed(program logo SOURCE logo.bin ALIGN 4)|ALIGN needs GCC, Clang or MSVC, not TI"
  "set(CMAKE_VERSION 3.22.1)
kormelt_embed(program logo SOURCE logo.bin PUBLIC)|PUBLIC needs CMake 3.23 or newer, for the header's file set; this is CMake 3.22.1"
  "add_library(icons STATIC main.c)
kormelt_embed(icons icon SOURCE logo.bin)
kormelt_embed(icons banner SOURCE logo.bin)
kormelt_embed(program icon SOURCE logo.bin)
target_link_libraries(program PRIVATE icons)|program and icons both embed icon, and both are linked into program"
  "add_library(pages STATIC main.c)
kormelt_embed(pages kormelt_blob_site SOURCE logo.bin)
kormelt_embed(program site DIRECTORY folder)
target_link_libraries(program PRIVATE pages)|program and pages both embed kormelt_blob_site, and both are linked into program"
  "add_library(one SHARED main.c)
add_library(two SHARED main.c)
kormelt_embed(one icon SOURCE logo.bin)
kormelt_embed(two icon SOURCE logo.bin)
target_link_libraries(two PRIVATE \$<LINK_ONLY:one>)
target_link_libraries(program PRIVATE two)|two and one both embed icon, and both are linked into program"
  "add_library(icons STATIC main.c)
add_library(plugin SHARED main.c)
kormelt_embed(icons icon SOURCE logo.bin)
kormelt_embed(plugin icon SOURCE logo.bin)
target_link_libraries(plugin PRIVATE icons)|plugin and icons both embed icon, and both are linked into plugin"
  "add_library(icons STATIC main.c)
add_library(bundle INTERFACE)
target_link_libraries(bundle INTERFACE icons)
add_library(plugin MODULE main.c)
kormelt_embed(icons icon SOURCE logo.bin)
kormelt_embed(plugin icon SOURCE logo.bin)
target_link_libraries(plugin PRIVATE bundle)|plugin and icons both embed icon, and both are linked into plugin"
  "file(WRITE \${CMAKE_CURRENT_SOURCE_DIR}/sub/CMakeLists.txt [[add_executable(tool ../main.c)
kormelt_embed(tool icon SOURCE ../logo.bin)]])
add_subdirectory(sub)
add_library(icons STATIC main.c)
kormelt_embed(icons icon SOURCE logo.bin)
target_link_libraries(tool PRIVATE icons)|tool and icons both embed icon, and both are linked into tool"
)
good_calls=(
  "add_executable(other main.c)
kormelt_embed(program logo SOURCE logo.bin)
kormelt_embed(other logo SOURCE logo.bin)"
  "add_executable(program::alias ALIAS program)
kormelt_embed(program::alias logo SOURCE logo.bin ALIGN 1073741824)"
  "kormelt_embed(program logo SOURCE \${CMAKE_CURRENT_BINARY_DIR}/made.bin)
add_custom_command(OUTPUT made.bin COMMAND \${CMAKE_COMMAND} -E touch made.bin)"
  "kormelt_embed(program logo SOURCE \$<1:missing-until-built.bin>)"
  "file(WRITE \${CMAKE_CURRENT_SOURCE_DIR}/sub/CMakeLists.txt [[kormelt_embed(program logo SOURCE \${CMAKE_CURRENT_BINARY_DIR}/made.bin)
add_custom_command(OUTPUT made.bin COMMAND \${CMAKE_COMMAND} -E touch made.bin)]])
add_subdirectory(sub)"
  "add_library(objects OBJECT main.c)
add_library(plugin MODULE main.c)
kormelt_embed(objects logo SOURCE logo.bin)
kormelt_embed(plugin logo SOURCE logo.bin)"
  "add_library(icons STATIC main.c)
kormelt_embed(icons icon SOURCE logo.bin)
get_target_property(public icons INTERFACE_INCLUDE_DIRECTORIES)
if(public)
  message(FATAL_ERROR \"a private array's header is on the public path: \${public}\")
endif()"
  "add_library(icons STATIC main.c)
add_library(icons::alias ALIAS icons)
add_library(left STATIC main.c)
add_library(right STATIC main.c)
kormelt_embed(icons icon SOURCE logo.bin)
kormelt_embed(left left_art SOURCE logo.bin)
kormelt_embed(right right_art SOURCE logo.bin)
kormelt_embed(program logo SOURCE logo.bin)
target_link_libraries(left PRIVATE icons)
target_link_libraries(right PRIVATE icons::alias)
target_link_libraries(program PRIVATE left right m)"
  "kormelt_embed(program array SOURCE logo.bin)"
  "kormelt_embed(program logo SOURCE nowhere/../logo.bin)"
  "set(CMAKE_C_COMPILER_ID TI)
kormelt_embed(program logo SOURCE logo.bin)"
  "set(CMAKE_C_COMPILER_ID MSVC)
kormelt_embed(program logo SOURCE logo.bin ALIGN 16)"
  "set(CMAKE_C_COMPILER_ID AppleClang)
kormelt_embed(program logo SOURCE logo.bin ALIGN 16 SECTION __DATA,__kormelt)
set(CMAKE_C_COMPILER_ID IntelLLVM)
kormelt_embed(program logo_intel SOURCE logo.bin ALIGN 16 SECTION .rdata\$kormelt)
set(CMAKE_C_COMPILER_ID ARMClang)
kormelt_embed(program logo_arm SOURCE logo.bin ALIGN 16 SECTION .kormelt_blob)"
  "set(CMAKE_VERSION 3.23.0)
kormelt_embed(program logo SOURCE logo.bin PUBLIC)"
)
configure_call() { # call [languages]
  rm -rf "$work/bad"
  cmake -S "$work/bad-src" -B "$work/bad" -DCMAKE_PREFIX_PATH="$work/prefix" -DCALL="$1" -DLANGUAGES="${2:-C}" \
    >"$work/bad.log" 2>&1
}
refused() { # call, message, languages
  ! configure_call "$1" "${3:-}" || fail "this call was taken: $1"
  tr -s ' \n' ' ' <"$work/bad.log" | grep -qF "kormelt_embed: $2" || { cat "$work/bad.log"; fail "not \"$2\""; }
}
for row in "${bad_calls[@]}"; do
  refused "${row%|*}" "${row##*|}"
done
refused "kormelt_embed(program logo SOURCE logo.bin)" "enable C or CXX in the project first" NONE
for call in "${good_calls[@]}"; do
  configure_call "$call" || { cat "$work/bad.log"; fail "this call was refused: $call"; }
done
echo "ok: each bad call stops the configure with its message, and each good one is taken"
