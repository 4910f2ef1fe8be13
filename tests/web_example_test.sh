#!/usr/bin/env bash
# Builds the web server example against an install of this build, under
# strict warnings in C89, and asks it for each file of its folder: each
# answer is a 200 with the file's type and its gzip stream, which unpacks
# to the file; a path that is not there is a 404. The README shows its
# answer as the example writes it.
#   web_example_test.sh <build dir> <source dir>
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "${BASH_SOURCE[0]}")/readme_blocks.bash"

cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$source/examples/web" -B "$work/web" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_C_FLAGS="-std=c89 -Wall -Wextra -Wpedantic -Werror" >"$work/log" 2>&1 &&
  cmake --build "$work/web" >"$work/log" 2>&1 || { cat "$work/log"; fail "the example did not build"; }

ask() { # request path
  printf 'GET %s HTTP/1.1\r\nHost: localhost\r\n\r\n' "$1" | "$work/web/serve"
}
for row in "/ index.html text/html; charset=utf-8" "/index.html index.html text/html; charset=utf-8" \
           "/style.css style.css text/css" "/js/app.js js/app.js text/javascript"; do
  read -r path file type <<<"$row"
  ask "$path" >"$work/answer"
  head -n 4 "$work/answer" | tr -d '\r' >"$work/head"
  printf 'HTTP/1.0 200 OK\nContent-Type: %s\nContent-Encoding: gzip\nContent-Length: %s\n' \
    "$type" "$(sed '1,/^\r$/d' "$work/answer" | wc -c)" | cmp - "$work/head" || { cat "$work/head"; fail "$path: not the answer"; }
  sed '1,/^\r$/d' "$work/answer" | gzip -dc | cmp - "$source/examples/web/site/$file" || fail "$path: other bytes than $file"
done
[ "$(ask /missing.html | head -n 1)" = $'HTTP/1.0 404 Not Found\r' ] || fail "a missing page is not a 404"
shown=$(readme_block "$source/README.md" web-serve)
[ -n "$shown" ] && [[ "$(cat "$source/examples/web/serve.c")" == *"$shown"* ]] ||
  fail "the README does not show the example's answer as serve.c writes it"
echo "ok: the web server example serves each file gzip-encoded, and a 404 for the others"
