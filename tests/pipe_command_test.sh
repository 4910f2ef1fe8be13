#!/usr/bin/env bash
# Runs the README's command that pipes a listing on, as the README writes it,
# from a folder laid out as the top of a checkout: the pipe carries the
# listing alone, and the console text arrives whole on standard error.
#   pipe_command_test.sh <source dir> <command that runs kormelt>...
set -euo pipefail
source=$(cd "$1" && pwd)
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "${BASH_SOURCE[0]}")/readme_blocks.bash"

command=$(readme_block "$source/README.md" pipe-command)
[ -n "$command" ] || fail "README.md shows no pipe command"

kormelt_on_path "$work/bin" "$@"
mkdir "$work/top" "$work/top/examples"
cp "$source/examples/sample.txt" "$work/top/examples/"
cd "$work/top"

kormelt examples/sample.txt "$work/expected.inc" /C >"$work/expected.console"
bash -euo pipefail -c "$command" >"$work/out" 2>"$work/err" || fail "the README's pipe command failed"
[ ! -s "$work/out" ] || fail "the command printed on standard output: $(cat "$work/out")"
cmp "$work/err" "$work/expected.console" || fail "standard error is not the tool's console text"
gzip -dc sample.inc.gz >"$work/piped.inc" || fail "the command made no sample.inc.gz"
cmp "$work/piped.inc" "$work/expected.inc" || fail "the pipe carried another listing than the tool writes"
echo "ok: the README's pipe command carries the listing alone"
