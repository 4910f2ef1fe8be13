#!/usr/bin/env bash
# Runs the make pattern rule that the README and the man page show, as they
# show it: make lists a file, lists it again after it changes, and when the
# tool fails, make fails and leaves no listing that looks up to date.
#   make_rule_test.sh <source dir> <command that runs kormelt>...
set -euo pipefail
source=$(cd "$1" && pwd)
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "${BASH_SOURCE[0]}")/readme_blocks.bash"

rule=$(readme_block "$source/README.md" make-rule)
man_rule=$(sed -n '/^\.\\" make-rule$/,/^\.EE$/p' "$source/man/kormelt.1" | sed '/^\./d')
[ -n "$rule" ] || fail "README.md shows no make rule"
[ "$rule" = "$man_rule" ] || fail "the README and the man page show different make rules"

kormelt_on_path "$work/bin" "$@"
cd "$work"
printf 'all: data.bin.inc\n\n%s\n' "$rule" >Makefile

listed_as_expected() {
  kormelt data.bin expected.inc /C >/dev/null
  cmp data.bin.inc expected.inc || fail "make $1 gave another listing than the tool"
}

printf 'first\0bytes\r\n' >data.bin
make >/dev/null
listed_as_expected "from scratch"
make -q || fail "make takes a fresh listing for out of date"

sleep 1 # a coarse file clock must still see the change
printf '\377second' >>data.bin
make >/dev/null
listed_as_expected "after the file changed"

# A tool that fails part way through, as kormelt does on a full disk: the
# last listing stays, and still looks out of date.
mkdir failing
printf '#!/bin/sh\nprintf "{0x66," >"$2"\necho "Failed Writing"\nexit 3\n' >failing/kormelt
chmod +x failing/kormelt
cp data.bin.inc before.inc
sleep 1
printf 'third' >>data.bin
if PATH="$work/failing:$PATH" make >make.log 2>&1; then fail "make went on after the tool failed"; fi
grep -q "Failed Writing" make.log || fail "make did not show the tool's message"
cmp data.bin.inc before.inc || fail "a failed run changed the listing"
if make -q; then fail "a failed run left a listing that looks up to date"; fi
make >/dev/null
listed_as_expected "after a failed run"

# A source the tool cannot open leaves no listing at all.
rm data.bin data.bin.inc
mkdir data.bin
if make >make.log 2>&1; then fail "make went on after the tool failed"; fi
grep -q "Failed open Source" make.log || fail "make did not show the tool's message"
[ ! -e data.bin.inc ] || fail "a failed run left a listing"
echo "ok: the make rule lists, lists again after a change, and fails cleanly"

# The wrapper source and header, built the README's way under strict
# warnings, give another source the array and its size; the Meson example
# carries the same wrapper under its own names.
cd "$work"
block() { readme_block "$source/README.md" "$1"; }
mkdir wrapper
cd wrapper
block wrapper-source >logo.c
block wrapper-header >logo.h
[ -s logo.c ] && [ -s logo.h ] && [ -n "$(block wrapper-make)" ] || fail "README.md shows no wrapper"
printf '#include "logo.h"\n#include <stdio.h>\nint main(void)\n{\n    return fwrite(logo, 1, logo_size, stdout) == logo_size ? 0 : 1;\n}\n' >viewer.c
{ printf 'all: viewer\n\n%s\n\n' "$rule"; block wrapper-make; } >Makefile
for i in $(seq 0 255); do printf "\\$(printf %03o "$i")"; done >logo.png
printf '\342\200\256\303 after a control' >>logo.png
for cc in gcc clang-19; do
  command -v "$cc" >/dev/null || { echo "skipped: $cc is not installed"; continue; }
  rm -f viewer ./*.o
  make CC="$cc" CFLAGS="-std=c89 -Wall -Wextra -Wpedantic -Werror" >make.log 2>&1 ||
    { cat make.log; fail "the wrapper did not build with $cc"; }
  ./viewer | cmp - logo.png || fail "the wrapper's array holds other bytes"
done
for file in logo.c logo.h; do
  sed 's/logo\.png\.inc/embedded.inc/; s/logo/embedded/g; s/LOGO_H/EMBEDDED_H/' "$file" |
    cmp - "$source/examples/meson/embedded.${file#logo.}" || fail "the Meson example's wrapper is not $file"
done
echo "ok: the wrapper gives the array and its size, and the Meson example uses it"
