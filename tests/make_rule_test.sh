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
