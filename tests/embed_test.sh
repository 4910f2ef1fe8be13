#!/usr/bin/env bash
# Installs the built tool into a fresh prefix, builds the example project
# against it and against this source tree, checks the bytes that come back,
# then changes the embedded file and checks that the next build lists it again;
# then a listing in a subfolder with make, and the package under an older CMake.
#   embed_test.sh <build dir> <source dir>
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in bin/kormelt bin/kormelt-embed share/man/man1/kormelt.1 lib/cmake/kormelt/kormeltConfig.cmake \
            lib/cmake/kormelt/kormeltConfigVersion.cmake; do
  [ -f "$work/prefix/$file" ] || fail "the install has no $file"
done

command -v nasm >/dev/null || fail "nasm is missing: scripts/install-deps test installs it"

check_round_trip() { # project build dir, expected file
  "$1/show_logo" >"$work/shown" || fail "show_logo failed"
  cmp "$work/shown" "$2" || fail "show_logo gave other bytes than $2"
  cmp "$1/logo.bin" "$2" || fail "the assembled blob differs from $2"
}

for way in installed subdirectory; do
  project="$work/$way-src"
  cp -R "$source/examples/embed" "$project"
  if [ "$way" = installed ]; then
    configure=(-DCMAKE_PREFIX_PATH="$work/prefix")
    generator="$work/prefix/bin/kormelt-embed"
  else
    configure=(-DKORMELT_SOURCE_DIR="$source")
    generator="$work/$way/kormelt/kormelt-embed"
  fi
  cmake -S "$project" -B "$work/$way" "${configure[@]}" >/dev/null
  cmake --build "$work/$way" >/dev/null
  check_round_trip "$work/$way" "$project/logo.txt"

  sleep 1 # a coarse file clock must still see the change
  printf 'changed\0bytes\r\n\xff' >"$project/logo.txt"
  cmake --build "$work/$way" >/dev/null
  check_round_trip "$work/$way" "$project/logo.txt"

  sleep 1
  touch "$generator"
  touch "$work/before-tool-change"
  cmake --build "$work/$way" >/dev/null
  [ "$work/$way/kormelt_embed/show_logo/kormelt/logo.stamp" -nt "$work/before-tool-change" ] || fail "a new kormelt-embed did not run again"
  echo "ok: $way kormelt, round trip and regeneration"
done

# A listing in a folder of its own, with make, which unlike Ninja makes no
# folder for a rule's output.
mkdir "$work/folder-src"
cp "$source/examples/embed/logo.txt" "$work/folder-src/"
cat >"$work/folder-src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(folder LANGUAGES NONE)
find_package(kormelt 3.0 REQUIRED)
kormelt_add_listing(gen/logo.inc SOURCE logo.txt DIALECT C)
add_custom_target(listing ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/gen/logo.inc)
CMAKE
cmake -S "$work/folder-src" -B "$work/folder" -G "Unix Makefiles" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/folder" >"$work/folder.log" 2>&1 || { cat "$work/folder.log"; fail "make did not write gen/logo.inc"; }
"$work/prefix/bin/kormelt" "$work/folder-src/logo.txt" "$work/expected.inc" /C >/dev/null
cmp "$work/folder/gen/logo.inc" "$work/expected.inc" || fail "gen/logo.inc is not the tool's listing"
echo "ok: a listing in a subfolder, with make"

# A CMake older than the package needs gets "not found" and the reason; a
# project can pretend to be one by the version it reports.
mkdir "$work/old-src"
cat >"$work/old-src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(old LANGUAGES NONE)
set(CMAKE_VERSION ${PRETEND_VERSION})
find_package(kormelt 3.0 REQUIRED)
CMAKE
for case in "3.19.8 refused" "3.20.0 found"; do
  read -r version outcome <<<"$case"
  if cmake -S "$work/old-src" -B "$work/old-$version" -DPRETEND_VERSION="$version" \
       -DCMAKE_PREFIX_PATH="$work/prefix" >"$work/old.log" 2>&1; then
    [ "$outcome" = found ] || fail "CMake $version took the package"
  else
    [ "$outcome" = refused ] || { cat "$work/old.log"; fail "CMake $version did not take the package"; }
    grep -q "needs CMake 3.20 or newer; this is CMake $version" "$work/old.log" ||
      { cat "$work/old.log"; fail "CMake $version was refused without the reason"; }
  fi
done
echo "ok: the package refuses a CMake older than 3.20, with the reason"

# A file that has become a folder since the configure fails the build with
# kormelt-embed's message (a folder given as the file stops the configure).
printf 'embedded' >"$work/becomes-a-folder"
cmake -S "$source/examples/embed" -B "$work/failing" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DEMBED_FILE="$work/becomes-a-folder" >/dev/null
rm "$work/becomes-a-folder"
mkdir "$work/becomes-a-folder"
if cmake --build "$work/failing" >"$work/failing.log" 2>&1; then
  fail "the build went on after kormelt-embed failed"
fi
grep -q "kormelt-embed: cannot read $work/becomes-a-folder" "$work/failing.log" || fail "the build did not show the generator's message"
echo "ok: a failure of kormelt-embed fails the build with its message"
