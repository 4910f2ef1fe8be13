#!/usr/bin/env bash
# Installs the built tools into a fresh prefix, builds the Meson example
# (a file and a folder) against them and runs its meson test on a file of every byte value, again
# after the file changes, and after a run that failed on a full disk.
#   meson_test.sh <build dir> <source dir>
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

command -v meson >/dev/null || fail "meson is missing"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
export PATH="$work/prefix/bin:$PATH"

for i in $(seq 0 255); do printf "\\$(printf %03o "$i")"; done >"$work/blob"
cp -R "$source/examples/meson" "$work/src"
meson setup "$work/build" "$work/src" -Dembed_file="$work/blob" >"$work/setup.log" ||
  { cat "$work/setup.log"; fail "meson setup failed"; }
grep -q "Program kormelt-embed found: YES ($work/prefix/bin/kormelt-embed)" "$work/setup.log" ||
  fail "meson did not find the installed kormelt-embed"

embedded_bytes_come_back() {
  meson test -C "$work/build" >"$work/test.log" 2>&1 || { cat "$work/test.log"; fail "$1"; }
}
embedded_bytes_come_back "meson test failed"

sleep 1 # a coarse file clock must still see the change
printf 'more\r\n' >>"$work/blob"
embedded_bytes_come_back "meson test failed after the file changed"

cp "$work/build/kormelt/embedded.inc" "$work/before.inc"
sleep 1
printf '\377' >>"$work/blob"
ln -s /dev/full "$work/build/kormelt/embedded.inc.part"
if meson compile -C "$work/build" >"$work/compile.log" 2>&1; then
  fail "the build went on after the tool failed"
fi
grep -q "kormelt-embed: cannot write kormelt/embedded.inc.part" "$work/compile.log" || fail "the build did not show the generator's message"
cmp "$work/build/kormelt/embedded.inc" "$work/before.inc" || fail "a failed run changed the listing"
rm "$work/build/kormelt/embedded.inc.part"
embedded_bytes_come_back "meson test failed after a failed run"
echo "ok: meson embeds with the installed kormelt-embed, again after a change, and fails cleanly"

# The folder's table takes an added file in at the next build.
printf 'added\n' >"$work/src/pages/added.txt"
meson compile -C "$work/build" >"$work/compile.log" 2>&1 || { cat "$work/compile.log"; fail "no build after a file was added"; }
"$work/build/check_pages" "$work/src/pages" index.txt docs/guide.txt added.txt || fail "the table misses the added file"
echo "ok: meson embeds a folder, again after a file is added"
