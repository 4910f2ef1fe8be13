#!/usr/bin/env bash
# Builds the Cortex-M firmware example with arm-none-eabi-gcc against an
# installed kormelt, this tree added as a subdirectory, a clone of it
# fetched with FetchContent, an installed tool named by KORMELT_EXECUTABLE,
# and as a subdirectory again with a ninja that is not on PATH but named by
# CMAKE_MAKE_PROGRAM, the last three with Ninja and the others with make. Each
# time it takes the embedded array out of the ELF and compares it with the
# file, and reads the embedded folder's table out of it and compares each
# entry with its file, then changes the file and the folder and checks again.
# Then a library for the same target, with the toolchain given through the
# environment.
#   firmware_test.sh <build dir> <source dir, a git checkout>
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

command -v arm-none-eabi-gcc >/dev/null || fail "arm-none-eabi-gcc is missing"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
git clone --quiet "$source" "$work/kormelt"
commit=$(git -C "$work/kormelt" rev-parse HEAD)

# Every byte value, twice, then a short last line.
for i in $(seq 0 255) $(seq 0 255); do printf "\\$(printf %03o "$i")"; done >"$work/blob"
printf 'end\r\n' >>"$work/blob"
cp -R "$source/examples/firmware/pages" "$work/pages"

# The section .blob holds the file's bytes and the array splash alone, which
# starts it on a 32-byte line and has the file's size.
check_blob() { # build dir
  arm-none-eabi-objcopy -O binary -j .blob "$1/firmware.elf" "$work/taken"
  cmp "$work/taken" "$work/blob" || fail "the array in $1/firmware.elf differs from the file"
  local address size start
  read -r address size <<<"$(arm-none-eabi-nm -S "$1/firmware.elf" | awk '$4 == "splash" { print $1, $2 }')"
  start=$(arm-none-eabi-objdump -h "$1/firmware.elf" | awk '$2 == ".blob" { print $4 }')
  [ -n "$address" ] && [ "$address" = "$start" ] || fail "splash at ${address:-no address} does not start .blob ($start)"
  (( 16#$address % 32 == 0 )) || fail "splash at $address is not on a 32-byte line"
  (( 16#$size == $(wc -c <"$work/blob") )) || fail "splash has $((16#$size)) bytes"
  # The assembler read the copy: the compile read neither it nor the listing.
  ! arm-none-eabi-gcc -M "$1/kormelt_embed/firmware/kormelt/splash.c" | grep -E "splash\.(inc|bin)" ||
    fail "$1: splash was not assembled from the copy"
}

# The bytes at an address (hex) of the ELF's image, from the section that
# holds them all.
bytes_at() { # elf address count
  local index name size vma rest
  while read -r index name size vma rest; do
    [[ $index =~ ^[0-9]+$ ]] || continue
    if (( 16#$2 >= 16#$vma && 16#$2 + $3 <= 16#$vma + 16#$size )); then
      arm-none-eabi-objcopy -O binary -j "$name" "$1" "$work/section"
      dd if="$work/section" iflag=skip_bytes,count_bytes skip=$((16#$2 - 16#$vma)) count="$3" status=none
      return
    fi
  done < <(arm-none-eabi-objdump -h "$1")
  fail "no section of $1 holds $3 bytes at $2"
}

# The table pages, read out of the ELF (four 32-bit words an entry on the
# Cortex-M4), has an entry for each file of the folder, in strcmp order, and
# the NULL entry after them: a path that is
# the file's, / between its parts and a 0 after it, and data that are the
# file's bytes, on a 4-byte line in the section .pages. pages_count counts
# them.
check_pages() { # build dir, folder
  local elf=$1/firmware.elf paths=() address size count vma length entry
  mapfile -t paths < <(cd "$2" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
  read -r address size <<<"$(arm-none-eabi-nm -S "$elf" | awk '$4 == "pages" { print $1, $2 }')"
  [ -n "$address" ] || fail "$1: no table pages"
  (( 16#$size == 16 * (${#paths[@]} + 1) )) || fail "$1: pages has $((16#$size)) bytes for ${#paths[@]} files"
  count=$(bytes_at "$elf" "$(arm-none-eabi-nm "$elf" | awk '$3 == "pages_count" { print $1 }')" 4 |
    od -An -tu4 --endian=little | tr -d ' ')
  (( count == ${#paths[@]} )) || fail "$1: pages_count is $count, not ${#paths[@]}"
  read -r vma length <<<"$(arm-none-eabi-objdump -h "$elf" | awk '$2 == ".pages" { print $4, $3 }')"
  [ -n "$vma" ] || fail "$1: no section .pages"
  local i=0 ended=0 path data bytes original
  while read -r path data bytes original; do
    if (( i == ${#paths[@]} )); then
      [ "$path$data$bytes$original" = 00000000000000000000000000000000 ] || fail "$1: the table does not end in a NULL entry"
      ended=1
      break
    fi
    entry=${paths[i]}
    cmp <(bytes_at "$elf" "$path" $((${#entry} + 1))) <(printf '%s\0' "$entry") >/dev/null ||
      fail "$1: entry $i's path is not $entry"
    (( 16#$bytes == $(wc -c <"$2/$entry") && 16#$original == 16#$bytes )) ||
      fail "$1: $entry has the sizes $((16#$bytes)) and $((16#$original))"
    (( 16#$data % 4 == 0 && 16#$data >= 16#$vma && 16#$data + 16#$bytes <= 16#$vma + 16#$length )) ||
      fail "$1: $entry's data at $data are not on a 4-byte line in .pages"
    cmp <(bytes_at "$elf" "$data" $((16#$bytes))) "$2/$entry" || fail "$1: the data of $entry differ from the file"
    i=$((i + 1))
  done < <(bytes_at "$elf" "$address" $((16#$size)) | od -An -v -tx4 -w16 --endian=little)
  ((ended)) || fail "$1: the table could not be read"
  ! arm-none-eabi-gcc -M "$1/kormelt_embed/firmware/kormelt/pages.c" | grep -E "pages\.(inc|bin)" ||
    fail "$1: the folder was not assembled from its blob"
}

# A PATH with every program of this one but ninja, and ninja elsewhere, as
# IDEs and SDK wrappers give it: by CMAKE_MAKE_PROGRAM alone.
mkdir "$work/path" "$work/ninja"
ln -s "$(command -v ninja)" "$work/ninja/ninja"
IFS=: read -ra path_dirs <<<"$PATH"
for dir in "${path_dirs[@]}"; do
  ln -s "$dir"/* "$work/path/" 2>/dev/null || true # the first of a name on PATH wins
done
rm -f "$work/path/ninja" "$work/path/ninja-build" "$work/path/samu"
! PATH=$work/path command -v ninja >/dev/null || fail "ninja is still on the PATH made without it"

for way in installed subdirectory fetched executable make-program; do
  run=()
  case $way in
    installed)    configure=(-DCMAKE_PREFIX_PATH="$work/prefix") ;;
    subdirectory) configure=(-DKORMELT_SOURCE_DIR="$work/kormelt") ;;
    fetched)      configure=(-G Ninja -DKORMELT_GIT_REPOSITORY="$work/kormelt" -DKORMELT_GIT_TAG="$commit") ;;
    executable)   configure=(-G Ninja -DKORMELT_SOURCE_DIR="$work/kormelt"
                             -DKORMELT_EXECUTABLE="$work/prefix/bin/kormelt") ;;
    make-program) configure=(-G Ninja -DCMAKE_MAKE_PROGRAM="$work/ninja/ninja"
                             -DKORMELT_SOURCE_DIR="$work/kormelt")
                  run=(env PATH="$work/path") ;;
  esac
  "${run[@]}" cmake -S "$source/examples/firmware" -B "$work/$way" "${configure[@]}" -DEMBED_FILE="$work/blob" -DEMBED_DIRECTORY="$work/pages" \
    --toolchain "$source/examples/firmware/arm-none-eabi.cmake" >/dev/null
  "${run[@]}" cmake --build "$work/$way" -j2 >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "$way: the build failed"; }
  ! grep "jobserver unavailable" "$work/build.log" || fail "$way: the tools' build took none of make's job slots"
  check_blob "$work/$way"
  check_pages "$work/$way" "$work/pages"

  touch "$work/before-rebuild"
  sleep 1 # a coarse file clock must still see the change
  "${run[@]}" cmake --build "$work/$way" -j2 >/dev/null
  [ "$work/$way/kormelt_embed/firmware/kormelt/splash.stamp" -ot "$work/before-rebuild" ] || fail "$way: an unchanged file was embedded again"
  [ "$work/$way/kormelt_embed/firmware/kormelt/pages.stamp" -ot "$work/before-rebuild" ] || fail "$way: an unchanged folder was embedded again"

  printf '\377changed\0' >>"$work/blob"
  printf '<!-- %s -->\n' "$way" >>"$work/pages/index.html"
  mkdir -p "$work/pages/$way"
  printf '%s' "$way" >"$work/pages/$way/added.txt"
  "${run[@]}" cmake --build "$work/$way" -j2 >/dev/null
  check_blob "$work/$way"
  check_pages "$work/$way" "$work/pages"
  echo "ok: $way kormelt, embedded bytes and regeneration"
done

[ ! -e "$work/executable/kormelt/kormelt_host" ] || fail "KORMELT_EXECUTABLE did not stop the tool being built"

# A change to the generator's source builds it again and embeds the file again
# (the file changed since, for the ways after this one: that is embedded first).
cmake --build "$work/subdirectory" -j2 >/dev/null
touch "$work/before-tool-change"
sleep 1
touch "$work/kormelt/src/generator/main.cpp"
cmake --build "$work/subdirectory" -j2 >/dev/null
[ "$work/subdirectory/kormelt_embed/firmware/kormelt/splash.stamp" -nt "$work/before-tool-change" ] || fail "a new kormelt-embed did not run again"
[ "$work/subdirectory/kormelt_embed/firmware/kormelt/pages.stamp" -nt "$work/before-tool-change" ] ||
  fail "a new kormelt-embed did not embed the folder again"
echo "ok: a changed kormelt-embed is built again for the build machine and embeds the file and the folder again"

# A file that has become a folder since the configure fails the build with
# kormelt-embed's message.
printf 'embedded' >"$work/becomes-a-folder"
cmake "$work/subdirectory" -DEMBED_FILE="$work/becomes-a-folder" >/dev/null
rm "$work/becomes-a-folder"
mkdir "$work/becomes-a-folder"
if cmake --build "$work/subdirectory" >"$work/failing.log" 2>&1; then
  fail "the build went on after kormelt-embed failed"
fi
grep -q "kormelt-embed: cannot read $work/becomes-a-folder" "$work/failing.log" || fail "the build did not show the generator's message"
rm -r "$work/becomes-a-folder"
echo "ok: a failure of kormelt-embed fails the firmware build with its message"

# A generator that fails part way through, as kormelt-embed does on a full
# disk: the build fails, the last listing stays, and the next build embeds
# the file again.
mkdir "$work/failing"
cp "$work/prefix/bin/kormelt" "$work/failing/kormelt"
printf '#!/bin/sh\nfor word; do folder=$word; done\nprintf "{0x66," >"$folder/splash.inc.part"\necho "Failed Writing"\nexit 3\n' \
  >"$work/failing/kormelt-embed"
chmod +x "$work/failing/kormelt-embed"
cp "$work/executable/kormelt_embed/firmware/kormelt/splash.inc" "$work/before.inc"
sleep 1
printf 'third' >>"$work/blob"
cmake "$work/executable" -DKORMELT_EXECUTABLE="$work/failing/kormelt" >/dev/null
if cmake --build "$work/executable" >"$work/partial.log" 2>&1; then
  fail "the build went on after the tool failed part way"
fi
grep -q "Failed Writing" "$work/partial.log" || fail "the build did not show the tool's message"
cmp "$work/executable/kormelt_embed/firmware/kormelt/splash.inc" "$work/before.inc" || fail "a failed run changed the listing"
cmake "$work/executable" -DKORMELT_EXECUTABLE="$work/prefix/bin/kormelt" >/dev/null
cmake --build "$work/executable" -j2 >/dev/null
check_blob "$work/executable"
check_pages "$work/executable" "$work/pages"
echo "ok: a tool that fails part way leaves the last listing, and the next build lists again"

# The README's command, as written, from the top of a checkout.
readme_command=$(sed -n '/<!-- firmware-command -->/,/^```$/p' "$source/README.md" | sed '1,2d;$d')
[ -n "$readme_command" ] || fail "README.md shows no firmware command"
(cd "$work/kormelt" && bash -euo pipefail -c "$readme_command") >/dev/null ||
  fail "the README's firmware command failed"
arm-none-eabi-objcopy -O binary -j .blob "$work/kormelt/build-firmware/firmware.elf" "$work/taken"
cmp "$work/taken" "$source/examples/firmware/splash.txt" ||
  fail "the README's command embedded other bytes than splash.txt"
check_pages "$work/kormelt/build-firmware" "$work/kormelt/examples/firmware/pages"
echo "ok: the README's firmware command, as written"

# A library for the same target, with make, that embeds a folder as gzip
# streams and lists a file with kormelt::kormelt, as a user's rule may. The
# toolchain file, the build type and the compiler's words are given through
# the environment, and are for the target alone: the tools are built for
# the build machine all the same.
mkdir -p "$work/assets/pages"
printf 'the index page' >"$work/assets/pages/index.txt"
cat >"$work/assets/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(assets LANGUAGES C)
add_subdirectory("$work/kormelt" kormelt)
add_library(assets STATIC assets.c)
kormelt_embed(assets pages DIRECTORY pages COMPRESS gzip)
add_custom_command(OUTPUT blob.asm COMMAND kormelt::kormelt "$work/blob" blob.asm
                   DEPENDS "$work/blob" kormelt::kormelt VERBATIM)
add_custom_target(blob_listing ALL DEPENDS \${CMAKE_CURRENT_BINARY_DIR}/blob.asm)
CMAKE
printf '#include "kormelt/pages.h"\nconst struct kormelt_file *index_page(void)\n{\n    return pages_find("index.txt");\n}\n' \
  >"$work/assets/assets.c"
env CMAKE_TOOLCHAIN_FILE="$source/examples/firmware/arm-none-eabi.cmake" CMAKE_BUILD_TYPE=Debug \
  CXX=arm-none-eabi-g++ CXXFLAGS=-mthumb LDFLAGS=--specs=nosys.specs \
  sh -c 'cmake -S "$1" -B "$2" && cmake --build "$2" -j2' sh "$work/assets" "$work/assets-build" >"$work/build.log" 2>&1 ||
  { cat "$work/build.log"; fail "the library for the target did not build"; }
! grep "jobserver unavailable" "$work/build.log" || fail "the tools' build took none of make's job slots"
arm-none-eabi-objdump -f "$work/assets-build/libassets.a" | grep -q "file format elf32-littlearm" ||
  fail "the library is not the target's"
"$work/prefix/bin/kormelt" "$work/blob" "$work/expected.asm" >/dev/null
cmp "$work/assets-build/blob.asm" "$work/expected.asm" || fail "kormelt::kormelt listed other lines than kormelt"
echo "ok: a library for the target embeds a folder with gzip and lists a file, the toolchain given through the environment"
