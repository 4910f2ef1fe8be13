#!/usr/bin/env bash
# Round trips through the table that kormelt-embed --directory writes: a
# tree with nested folders, a hidden file, an empty file and an empty
# folder, names with a blank, a quote, a backslash, a bidirectional control,
# a trigraph, a line break and a letter beyond ASCII, a binary file larger
# than a read, and a path longer than C89 promises to take. Compiled with
# gcc and clang-19 in C89 to C2x and C++98 to C++2b under strict warnings as
# errors, as the compiler is (.incbin) and without __ELF__ (#embed or the
# listing), checking the way taken, the order, every entry's bytes and
# lookups of absent paths; then --listing, --text with --align and
# --section, --files, gzip streams that decompress to the files and come
# out the same from another copy with other times, -flto and a shared
# library. Last, the depfile with Ninja and with make: a change, an added
# and a removed file each run the generator again, and nothing else runs.
#   embed_table_test.sh <kormelt-embed> <source dir> gzip|no-gzip
set -euo pipefail
generator=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source=$(cd "$2" && pwd)
gzip=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
check_c="$source/tests/embed_consumer/table_check.c"

fail() { echo "FAIL: $*" >&2; exit 1; }

tree="$work/tree"
mkdir -p "$tree/a/b/c" "$tree/nothing" "$tree/.config"
printf '<html></html>\n' >"$tree/index.html"
printf 'a' >"$tree/a.txt"
printf 'a-b' >"$tree/a-b.txt"
printf 'deep' >"$tree/a/b/c/deep.txt"
printf 'b' >"$tree/a/b.txt"
printf 'B' >"$tree/B.txt"
printf 'e' >"$tree/é.txt"
printf 'blank' >"$tree/with blank.txt"
printf 'quote' >"$tree/quote\".txt"
printf 'back' >"$tree/back\\slash.txt"
printf 'bidi' >"$tree/bidi$(printf '\xe2\x80\xae')control.txt"
printf 'tri' >"$tree/what??=.txt"
printf 'line' >"$tree/line
break.txt"
printf 'hidden' >"$tree/.config/.hidden"
: >"$tree/empty.bin"
head -c 100000 /dev/urandom >"$tree/random.bin"
long="$tree/long/$(printf 'x%.0s' {1..200})/$(printf 'y%.0s' {1..200})"
mkdir -p "$long"
printf 'long' >"$long/$(printf 'z%.0s' {1..150}).txt"
mkdir "$work/empty"

# names <folder> [find's tests...]: the hex of each file's path, in strcmp
# order, one a line.
names() {
  local folder=$1
  shift
  (cd "$folder" && find . "$@" -type f -printf '%P\0' | LC_ALL=C sort -z) |
    while IFS= read -r -d '' name; do
      printf '%s' "$name" | od -An -v -tx1 | tr -d ' \n'
      echo
    done
}

# generate <out folder> <options...>: the tables tree and empty.
generate() {
  local out=$1
  shift
  "$generator" --directory "$@" tree "$tree" "$out"
  "$generator" --directory empty "$work/empty" "$out"
}

# run_check <folder with ./check> <tree> <expected names file> [alignment text]:
# the program's entries are the files, in order, with their bytes.
run_check() {
  local folder=$1 from=$2 expected=$3
  shift 3
  (cd "$folder" && ./check "$@" >manifest) || fail "$folder: the program found its table wrong"
  cut -d' ' -f4 "$folder/manifest" | diff - "$expected" >/dev/null || fail "$folder: the table's paths differ"
  local index size original hex path
  while read -r index size original hex; do
    path=$(printf '%s' "$hex" | sed 's/../\\x&/g')
    path=$(printf '%b' "$path" && echo .)
    path=${path%.}
    if [ "$gzip" = gzip ] && [[ $folder == *gzip* ]]; then
      gzip -dc <"$folder/$index.out" | cmp -s - "$from/$path" || fail "$folder: $path does not decompress to the file"
    else
      cmp -s "$folder/$index.out" "$from/$path" || fail "$folder: $path came back changed"
    fi
    [ "$original" = "$(wc -c <"$from/$path")" ] || fail "$folder: $path has the original size $original"
  done <"$folder/manifest"
}

names "$tree" >"$work/all-names"
[ "$(wc -l <"$work/all-names")" -eq 17 ] || fail "the fixture does not hold 17 files"

# way_taken <source> <compiler and flags...>
way_taken() {
  local deps
  deps=$("${@:2}" -M "$1")
  if grep -q 'tree\.inc' <<<"$deps"; then echo listing
  elif grep -q 'tree\.bin' <<<"$deps"; then echo embed
  else echo incbin; fi
}
expected_way() { # compiler, standard, elf or not
  local major needed=19
  [ "$3" = elf ] && { echo incbin; return; }
  major=$("$1" -dumpversion | cut -d. -f1)
  "$1" --version | grep -q clang || needed=15
  [[ $2 =~ ^(c23|c2x)$ ]] && ((major >= needed)) && echo embed || echo listing
}

strict=(-Wall -Wextra -Wpedantic -Werror)
# build <out> <gen folder> <compiler> <standard> [flags...]: ./check in out.
build() {
  local out=$1 gen=$2 cc=$3 standard=$4 language=c
  shift 4
  local flags=("${strict[@]}" "$@")
  case $cc in
    clang*) flags+=(-Wmissing-variable-declarations) ;;
    *) flags+=(-Wbidi-chars=any) ;;
  esac
  if [[ $standard == c++* ]]; then
    language=c++
    cc=${cc/gcc/g++}
    cc=${cc/clang/clang++}
  fi
  mkdir -p "$out"
  for unit in "$gen/tree.c" "$gen/empty.c" "$check_c"; do
    "$cc" -std="$standard" "${flags[@]}" -I "$gen" -x "$language" -c -o "$out/$(basename "$unit" .c).o" "$unit" \
      2>"$work/compile.log" || { cat "$work/compile.log"; fail "$cc -std=$standard $*: $unit"; }
  done
  "$cc" "$@" -o "$out/check" "$out"/*.o
  way=$(way_taken "$gen/tree.c" "$cc" -std="$standard" "${flags[@]}" -x "$language")
}

generate "$work/gen/plain"
compilers=()
for cc in gcc clang-19; do
  if command -v "$cc" >/dev/null; then compilers+=("$cc"); else echo "skipped: $cc is not installed"; fi
done
for cc in "${compilers[@]}"; do
  for standard in c89 c99 c11 c17 c2x c++98 c++11 c++17 c++20 c++2b; do
    for target in elf other; do
      out="$work/strict/$cc-$standard-$target"
      flags=()
      [ "$target" = elf ] || flags=(-U__ELF__)
      build "$out" "$work/gen/plain" "$cc" "$standard" "${flags[@]}"
      run_check "$out" "$tree" "$work/all-names"
      [ "$way" = "$(expected_way "$cc" "$standard" "$target")" ] || fail "$cc -std=$standard $target took the $way"
    done
  done
  echo "ok: $cc in C89 to C2x and C++98 to C++2b, as it is and without __ELF__"
done

# The listing always; TEXT with ALIGN and SECTION; gzip streams.
variants=(listing text)
generate "$work/gen/listing" --listing
generate "$work/gen/text" --text --align 16 --section .kormelt_tree
if [ "$gzip" = gzip ]; then
  variants+=(gzip)
  generate "$work/gen/gzip" --compress gzip
  # Another copy of the tree, every file of another time.
  cp -R "$tree" "$work/copy"
  find "$work/copy" -exec touch -d '2001-02-03 04:05:06' {} +
  "$generator" --directory --compress gzip tree "$work/copy" "$work/gen/gzip-copy"
  cmp "$work/gen/gzip/tree.bin" "$work/gen/gzip-copy/tree.bin" || fail "gzip streams differ with the files' times"
else
  echo "skipped: gzip streams, since kormelt-embed was built without zlib"
fi
for variant in "${variants[@]}"; do
  for cc in "${compilers[@]}"; do
    for standard in c89 c++17; do
      out="$work/$variant/$cc-$standard"
      build "$out" "$work/gen/$variant" "$cc" "$standard"
      case $variant in
        listing) run_check "$out" "$tree" "$work/all-names"
                 [ "$way" = listing ] || fail "$cc -std=$standard took the $way with --listing" ;;
        text) run_check "$out" "$tree" "$work/all-names" 16 text
              readelf -SW "$out/tree.o" | grep -q ' \.kormelt_tree ' || fail "$out: no section .kormelt_tree" ;;
        gzip) run_check "$out" "$tree" "$work/all-names" ;;
      esac
    done
  done
  echo "ok: $variant, with ${compilers[*]} in C89 and C++17"
done

# FILES: the top level's .txt files and all under a/.
generate "$work/gen/files" --files '*.txt' --files 'a/**'
build "$work/files" "$work/gen/files" gcc c89
# Hex sorts as the bytes do.
{ names "$tree" -maxdepth 1 -name '*.txt'; names "$tree" -path './a/*'; } | LC_ALL=C sort >"$work/files-names"
run_check "$work/files" "$tree" "$work/files-names"
echo "ok: --files takes the files its patterns name"

# -flto assembles the blob when it links, here from another folder; in a
# shared library, the blob stays hidden and the table is exported.
for cc in "${compilers[@]}"; do
  out=$work/lto-$cc
  build "$out" "$work/gen/plain" "$cc" c99 -O2 -flto
  (cd / && "$cc" -O2 -flto -o "$out/check" "$out"/*.o) || fail "$cc -flto did not link"
  run_check "$out" "$tree" "$work/all-names"
  out=$work/shared-$cc
  build "$out" "$work/gen/plain" "$cc" c99 -O2 -fPIC
  "$cc" -shared -o "$out/libtree.so" "$out/tree.o" "$out/empty.o"
  "$cc" -o "$out/check" "$out/table_check.o" -L"$out" -ltree -Wl,-rpath,"$out"
  run_check "$out" "$tree" "$work/all-names"
  exported=$(nm -D --defined-only "$out/libtree.so" | awk '{ print $3 }' | grep -E 'tree|empty' | sort | tr '\n' ' ')
  [ "$exported" = "empty empty_count empty_find tree tree_count tree_find " ] ||
    fail "$cc: the shared library exports $exported"
  echo "ok: $cc with -flto and in a shared library"
done

# The depfile, read by Ninja and by make, in a folder whose name and files'
# names hold blanks, # $ ( ) a backslash and a bidirectional control: the
# generator runs again for a changed, an added and a removed file, and
# nothing runs when nothing changed. A name no depfile can carry, a quote,
# makes every build run the generator, which then rewrites nothing, so that
# nothing is compiled again.
watched="$work/watched #\$ $(printf '\xe2\x80\xae')"
mkdir -p "$watched/sub folder"
printf 'one' >"$watched/with blank.txt"
printf 'two' >"$watched/dollar\$sign.txt"
printf 'six' >"$watched/hash#tag.txt"
printf 'ten' >"$watched/back\\slash (1).txt"
printf 'sub' >"$watched/sub folder/inner.txt"
# make_rules <folder>: a build.ninja and a Makefile that embed the folder
# as the table tree, beside the table empty, and link ./check.
make_rules() {
  local build=$1 quoted
  mkdir -p "$build/gen"
  "$generator" --directory empty "$work/empty" "$build/gen"
  quoted=$(printf '%q' "$watched")
  cat >"$build/build.ninja" <<NINJA
rule embed
  command = $generator --directory --depfile tree.d --stamp tree.stamp tree ${quoted//\$/\$\$} gen
  depfile = tree.d
  deps = gcc
  restat = 1
  description = embed
rule cc
  command = gcc -I gen -c -o \$out \$in
  description = cc \$out
rule link
  command = gcc -o \$out \$in
build tree.stamp | gen/tree.c gen/tree.h: embed
build tree.o: cc gen/tree.c
build empty.o: cc gen/empty.c
build check.o: cc $check_c || gen/tree.h
build check: link tree.o empty.o check.o
NINJA
  cat >"$build/Makefile" <<MAKE
check: tree.o empty.o check.o
	gcc -o \$@ \$^
%.o: gen/%.c
	gcc -I gen -c -o \$@ \$<
check.o: $check_c gen/tree.h
	gcc -I gen -c -o \$@ $check_c
gen/tree.c gen/tree.h: tree.stamp ;
tree.stamp:
	$generator --directory --depfile tree.d --stamp tree.stamp tree ${quoted//\$/\$\$} gen
-include tree.d
MAKE
}
# rebuild <ninja|make> <build folder> <what must run, as "embed cc" or "">
rebuild() {
  local tool=$1 build=$2 expected=$3 log ran=""
  if [ "$tool" = ninja ]; then
    log=$(ninja -C "$build" 2>&1) || { echo "$log"; fail "ninja failed"; }
    grep -q ' embed$' <<<"$log" && ran="embed"
    grep -q ' cc tree\.o$' <<<"$log" && ran="${ran:+$ran }cc"
  else
    log=$(make -C "$build" 2>&1) || { echo "$log"; fail "make failed"; }
    grep -q -- '--directory' <<<"$log" && ran="embed"
    grep -q -- '-o tree\.o ' <<<"$log" && ran="${ran:+$ran }cc"
  fi
  [ "$ran" = "$expected" ] || { echo "$log"; fail "$tool ran '$ran', not '$expected'"; }
  names "$watched" >"$build/names"
  run_check "$build" "$watched" "$build/names"
}
for tool in ninja make; do
  command -v "$tool" >/dev/null || fail "$tool is missing: scripts/install-deps test installs it"
  build="$work/$tool"
  make_rules "$build"
  rebuild "$tool" "$build" "embed cc"
  rebuild "$tool" "$build" ""
  printf 'SIX' >"$watched/hash#tag.txt"
  rebuild "$tool" "$build" "embed cc"
  printf 'new' >"$watched/sub folder/new (2).txt"
  rebuild "$tool" "$build" "embed cc"
  rm "$watched/dollar\$sign.txt"
  rebuild "$tool" "$build" "embed cc"
  printf 'quote' >"$watched/quote\".txt"
  rebuild "$tool" "$build" "embed cc"
  rebuild "$tool" "$build" "embed"
  rm "$watched/quote\".txt"
  rebuild "$tool" "$build" "embed cc"
  rebuild "$tool" "$build" ""
  printf 'two' >"$watched/dollar\$sign.txt"
  rm "$watched/sub folder/new (2).txt"
  printf 'six' >"$watched/hash#tag.txt"
  echo "ok: $tool runs the generator again for a changed, an added and a removed file, and only then"
done
