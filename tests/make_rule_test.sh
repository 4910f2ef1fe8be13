#!/usr/bin/env bash
# Runs the make pattern rule that the README and the man page show, as they
# show it: make lists a file, lists it again after it changes, and when the
# tool fails, make fails and leaves no listing that looks up to date. Then
# the README's kormelt-embed rule builds a program that holds a file's bytes,
# and the Meson example runs kormelt-embed as the README shows.
#   make_rule_test.sh <source dir> <emulator words>... -- <kormelt> [<kormelt-embed>]
set -euo pipefail
source=$(cd "$1" && pwd)
shift
emulator=()
while [ "$1" != -- ]; do emulator+=("$1"); shift; done
tool=$2 generator=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "${BASH_SOURCE[0]}")/readme_blocks.bash"

rule=$(readme_block "$source/README.md" make-rule)
man_rule=$(sed -n '/^\.\\" make-rule$/,/^\.EE$/p' "$source/man/kormelt.1" | sed '/^\./d')
[ -n "$rule" ] || fail "README.md shows no make rule"
[ "$rule" = "$man_rule" ] || fail "the README and the man page show different make rules"

kormelt_on_path "$work/bin" "${emulator[@]}" "$tool"
[ -z "$generator" ] || program_on_path "$work/bin" kormelt-embed "$generator"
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

# The README's kormelt-embed rule and program lines build, under strict
# warnings, a program that holds the file's bytes; in a cross build the
# generator's output is compiled by the host's compiler (embed_host_test).
[ -z "$generator" ] && exit 0
cd "$work"
block() { readme_block "$source/README.md" "$1"; }
mkdir embed
cd embed
[ -n "$(block make-embed)" ] && [ -n "$(block make-embed-program)" ] || fail "README.md shows no kormelt-embed rule"
printf '#include "kormelt/logo.h"\n#include <stdio.h>\nint main(void)\n{\n    return fwrite(logo, 1, logo_size, stdout) == logo_size ? 0 : 1;\n}\n' >viewer.c
{ printf 'all: viewer\n\n'; block make-embed; echo; block make-embed-program; } >Makefile
for i in $(seq 0 255); do printf "\\$(printf %03o "$i")"; done >logo.png
printf '\342\200\256\303 after a control' >>logo.png
for cc in gcc clang-19; do
  command -v "$cc" >/dev/null || { echo "skipped: $cc is not installed"; continue; }
  rm -rf viewer ./*.o kormelt
  make CC="$cc" CFLAGS="-std=c89 -Wall -Wextra -Wpedantic -Werror" >make.log 2>&1 ||
    { cat make.log; fail "the kormelt-embed rule did not build with $cc"; }
  ./viewer | cmp - logo.png || fail "the program built by the kormelt-embed rule holds other bytes"
done
# The README's rule for a folder, with the depfile it reads: a table that a
# program looks its files up in, again after a file is added.
cd "$work"
mkdir -p folder/site/css
cd folder
[ -n "$(block make-directory)" ] || fail "README.md shows no kormelt-embed rule for a folder"
printf '<p>home</p>' >site/index.html
printf 'p{}' >site/css/main.css
printf '#include "kormelt/site.h"\n#include <stdio.h>\nint main(int argc, char **argv)\n{\n    const struct kormelt_file *file = site_find(argv[1]);\n    (void)argc;\n    return file != NULL && fwrite(file->data, 1, file->size, stdout) == file->size ? 0 : 1;\n}\n' >serve.c
{ printf 'serve: serve.o kormelt/site.o\nserve.o: serve.c kormelt/site.h\n'; block make-directory; } >Makefile
# In parallel, as a build under another make runs it.
make -j2 CFLAGS="-std=c89 -Wall -Wextra -Wpedantic -Werror" >make.log 2>&1 || { cat make.log; fail "the folder rule did not build"; }
./serve css/main.css | gzip -dc | cmp - site/css/main.css || fail "the folder rule's table holds other bytes"
sleep 1
printf 'a{}' >site/css/added.css
make -j2 >make.log 2>&1 || { cat make.log; fail "the folder rule did not build again"; }
./serve css/added.css | gzip -dc | cmp - site/css/added.css || fail "the folder rule missed an added file"
make -j2 >make.log 2>&1
! grep -E "kormelt-embed|cc " make.log || fail "make built an unchanged folder again"

# The Meson example runs kormelt-embed as the README shows.
block meson-embed | sed "s|'../logo.png'|embed_file|; s/logo/embedded/g" |
  cmp - <(sed -n '/^embedded = /,+1p' "$source/examples/meson/kormelt/meson.build") || fail "the Meson example is not the README's"
block meson-directory | cmp - <(sed -n '/^pages = /,+2p' "$source/examples/meson/kormelt/meson.build") ||
  fail "the Meson example's folder is not the README's"
echo "ok: the kormelt-embed rule gives the array and its size, and the Meson example runs it so"
