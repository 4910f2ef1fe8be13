#!/usr/bin/env bash
# Holds kormelt-embed's man page to the program: the usage text it shows is
# what the program prints, its OPTIONS describe every option of that text,
# its DIAGNOSTICS names every message of the program's sources, and its make
# rule, run as the page shows it, embeds a file, then leaves the program
# alone until the file changes, and builds it again with the new bytes; and
# its rule for a folder builds the program again when a file of the folder
# is added, removed or changed.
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

rule=$(sed -n '/^\.\\" make-embed-folder-rule$/,/^\.EE$/p' <<<"$page" | sed '/^\./d')
[ -n "$rule" ] || fail "the man page shows no make rule for a folder"
mkdir -p "$work/folder/www/img"
cd "$work/folder"
printf '%s\n' "$rule" >Makefile
# The server prints each path of the table and its data, in the table's order.
printf '#include "site.h"\n#include <stdio.h>\nint main(void)\n{\n    size_t i;\n    for (i = 0; i < site_count; ++i)\n        if (printf("%%s\\n", site[i].path) < 0 || fwrite(site[i].data, 1, site[i].size, stdout) != site[i].size)\n            return 1;\n    return 0;\n}\n' >server.c
# expected: the same, from the folder itself.
expected() {
  local path
  (cd www && find . -type f | sed 's|^\./||' | LC_ALL=C sort) | while IFS= read -r path; do
    printf '%s\n' "$path"
    cat "www/$path"
  done
}
built() { # what the step changed
  make "$strict" >make.log 2>&1 || { cat make.log; fail "the folder's make rule failed after $1"; }
  ./server | cmp - <(expected) || fail "after $1, the server holds another table than the folder"
  make -q || fail "after $1, make takes the server for out of date right after it built it"
}
printf 'index' >www/index.html
printf 'logo' >www/img/logo.png
built "the first build"
for step in "an added file" "a changed file" "a removed file"; do
  sleep 1 # a coarse file clock must still see the change
  case $step in
    "an added file") printf 'style' >www/img/site.css ;;
    "a changed file") printf 'LOGO' >www/img/logo.png ;;
    "a removed file") rm www/index.html ;;
  esac
  built "$step"
done
echo "ok: the man page's make rule for a folder builds the server again for an added, a changed and a removed file"
