#!/usr/bin/env bash
# Holds kormelt-embed's man page to the program: the usage text it shows is
# what the program prints, its OPTIONS describe every option of that text,
# its DIAGNOSTICS names every message of the program's sources, and its make
# rule, run as the page shows it, embeds a file, then leaves the program
# alone until the file changes, and builds it again with the new bytes.
#   embed_man_page_test.sh <source dir> <kormelt-embed>
set -euo pipefail
source=$(cd "$1" && pwd)
tool=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The page as man shows its words: "\-" is a plain "-".
page=$(sed 's/\\-/-/g' "$source/man/kormelt-embed.1")
section() { sed -n "/^\.SH \"*$1\"*\$/,/^\.SH /p" <<<"$page"; }
options=$(section OPTIONS)
diagnostics=$(section DIAGNOSTICS)

status=0
"$tool" >"$work/usage" || status=$?
[ "$status" -eq 3 ] || fail "a run with no words ended with status $status"
sed -n '/^\.EX$/,/^\.EE$/p' <<<"$diagnostics" | sed '1d;$d' | cmp - "$work/usage" ||
  fail "DIAGNOSTICS does not show what a run with no words prints"

for option in $(grep -o -- '--[a-z]*' "$work/usage") --help --version --; do
  grep -q -x -e "\.BI* $option\( .*\)*" <<<"$options" || fail "OPTIONS does not describe $option"
done

messages=$(grep -ho 'embed_error("[^"]*"' "$source"/src/generator/*.cpp | sed 's/^embed_error("//; s/"$//')
[ -n "$messages" ] || fail "no messages found in src/generator"
while IFS= read -r message; do
  grep -q -F "kormelt-embed: $message" <<<"$diagnostics" || fail "DIAGNOSTICS does not name: $message"
done <<<"$messages"
echo "ok: the man page shows the usage text, every option and every message"

rule=$(sed -n '/^\.\\" make-embed-rule$/,/^\.EE$/p' <<<"$page" | sed '/^\./d')
[ -n "$rule" ] || fail "the man page shows no make rule"
mkdir "$work/bin" "$work/make"
ln -s "$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")" "$work/bin/kormelt-embed"
export PATH="$work/bin:$PATH"
cd "$work/make"
printf '%s\n' "$rule" >Makefile
printf '#include "logo.h"\n#include <stdio.h>\nint main(void)\n{\n    return fwrite(logo, 1, logo_size, stdout) == logo_size ? 0 : 1;\n}\n' >viewer.c
strict="CFLAGS=-Wall -Wextra -Wpedantic -Werror"

head -c 3000 /dev/urandom >logo.png
make "$strict" >make.log 2>&1 || { cat make.log; fail "the make rule did not build the program"; }
./viewer | cmp - logo.png || fail "the program holds other bytes than the file"
make -q || fail "make takes the program for out of date right after it built it"

sleep 1 # a coarse file clock must still see the change
head -c 3000 /dev/urandom >logo.png
make "$strict" >make.log 2>&1 || { cat make.log; fail "the make rule did not build the program again"; }
./viewer | cmp - logo.png || fail "after a change of the same size, the program holds the old bytes"
echo "ok: the man page's make rule embeds the file, and again after it changes"
