#!/usr/bin/env bash
# Holds .ci/hardening to what it promises: it passes a tiny program built as
# the release builds the tool, and fails, each with its own message, the
# same program built without one of the properties it checks: plain static,
# dynamic, without RELRO, without BIND_NOW, a shared library, one that needs
# a shared library without asking for an interpreter, objects without the
# stack protector or without fortified calls, or that only define those
# functions, and a link line that names no objects. Each program stands in a build folder laid out as the release's
# make build leaves the tool's: CMakeFiles/kormelt.dir/link.txt is the link
# command that made it, run there, and names an object and an archive. It
# also passes BIND_NOW as the older tag, a flag that names an archive, and
# another target's folder when that target is named.
#   hardening_check_test.sh <source dir>
set -euo pipefail
source=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in gcc ar readelf; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

# The program's own object guards its stack, and only the archive's calls a
# fortified function, so that both kinds of file on the link line count.
cat >"$work/main.c" <<'C'
void greet(char *line, unsigned long size, const char *name);

int main(int argc, char **argv)
{
    char line[64];
    greet(line, sizeof line, argc > 1 ? argv[1] : "world");
    return line[0] == 'H' ? 0 : 1;
}
C
cat >"$work/greet.c" <<'C'
#include <stdio.h>

static char word[16];

void greet(char *line, unsigned long size, const char *name)
{
    snprintf(word, sizeof word, "%s", name);
    snprintf(line, size, "Hello, %s", word);
}

#ifdef DEFINES_THE_CHECKS
/* What an object defines is not a call. */
void __stack_chk_fail(void) {}
int __snprintf_chk(char *s, unsigned long n, int flag, unsigned long s_size, const char *format, ...)
{
    (void)s, (void)n, (void)flag, (void)s_size, (void)format;
    return 0;
}
#endif
C

# build <case> <compile flags> <link flags>: $work/<case>/bin/kormelt, and
# the objects and link line that made it, in the build folder $work/<case>.
build() {
  local folder=$work/$1 compile=$2 link=$3
  local dir=CMakeFiles/kormelt.dir
  mkdir -p "$folder/$dir" "$folder/CMakeFiles/greet.dir" "$folder/bin"
  # The flags, unquoted, split into words.
  gcc $compile -c "$work/main.c" -o "$folder/$dir/main.c.o"
  gcc $compile -c "$work/greet.c" -o "$folder/CMakeFiles/greet.dir/greet.c.o"
  ar rcs "$folder/libgreet.a" "$folder/CMakeFiles/greet.dir/greet.c.o"
  echo "gcc $link $dir/main.c.o -o bin/kormelt libgreet.a" >"$folder/$dir/link.txt"
  (cd "$folder" && sh "$dir/link.txt") || fail "$1: the link failed"
}

# check <case> <message> [<target>]: .ci/hardening fails the case's tool
# with the message alone, or passes it when there is none.
check() {
  local tool=$work/$1/bin/kormelt status=0
  bash "$source/.ci/hardening" "$tool" "$work/$1" ${3:+"$3"} >"$work/out" 2>"$work/err" || status=$?
  if [ -z "$2" ]; then
    [ "$status" -eq 0 ] || fail "$1: refused: $(cat "$work/err")"
    # The line names the fortified call that only the archive makes.
    [[ "$(cat "$work/out")" == "ok: $1/bin/kormelt: static-pie, BIND_NOW, GNU_RELRO; its objects call __stack_chk_fail and "*__snprintf_chk* ]] ||
      fail "$1: passed, but said: $(cat "$work/out")"
  else
    [ "$status" -eq 1 ] || fail "$1: status $status, not 1: $(cat "$work/out" "$work/err")"
    [ "$(cat "$work/err")" = "FAIL: $tool: $2" ] || fail "$1: expected '$2', got: $(cat "$work/err")"
  fi
  echo "ok: $1${2:+: $2}"
}

hardened="-O2 -fPIE -fstack-protector-strong -D_FORTIFY_SOURCE=3"
linked="-static-pie -Wl,-z,relro,-z,now"
while IFS='|' read -r -u 3 case compile link message; do
  build "$case" "$compile" "$link"
  check "$case" "$message"
done 3<<TABLE
good|$hardened|$linked|
old_bind_now_tag|$hardened|$linked,--disable-new-dtags|
archive_by_name|$hardened|$linked -L. -l:libgreet.a|
plain_static|$hardened|-static -no-pie -Wl,-z,relro,-z,now|not position-independent: Type is not DYN
no_relro|$hardened|-static-pie -Wl,-z,norelro,-z,now|no GNU_RELRO segment
dynamic|$hardened|-pie -Wl,-z,relro,-z,now|asks for a program interpreter
shared_library|-O2 -fPIC -fstack-protector-strong -D_FORTIFY_SOURCE=3|-shared -nostdlib -Wl,-z,relro,-z,now|no PIE in FLAGS_1
lazy_binding|$hardened|-static-pie -Wl,-z,relro,-z,lazy|no BIND_NOW
needs_a_library|$hardened|-pie -Wl,--no-dynamic-linker,-z,relro,-z,now|needs a shared library
no_stack_protector|-O2 -fPIE -fno-stack-protector -D_FORTIFY_SOURCE=3|$linked|no object calls the stack protector's __stack_chk_fail
not_fortified|-O2 -fPIE -fstack-protector-strong -U_FORTIFY_SOURCE|$linked|no object calls a fortified __*_chk function
defines_not_calls|-O2 -fPIE -fno-stack-protector -U_FORTIFY_SOURCE -DDEFINES_THE_CHECKS|$linked|no object calls the stack protector's __stack_chk_fail
TABLE

# The good program, with a link line that names no object or archive.
cp -R "$work/good" "$work/no_objects"
echo "gcc $linked -o bin/kormelt" >"$work/no_objects/CMakeFiles/kormelt.dir/link.txt"
check no_objects "no objects on the link line in $work/no_objects/CMakeFiles/kormelt.dir/link.txt"

# The good program as the target kormelt-embed's, named by the third word,
# beside a kormelt whose link line names no object.
cp -R "$work/good" "$work/other_target"
cp -R "$work/other_target/CMakeFiles/kormelt.dir" "$work/other_target/CMakeFiles/kormelt-embed.dir"
echo "gcc $linked -o bin/kormelt" >"$work/other_target/CMakeFiles/kormelt.dir/link.txt"
check other_target "" kormelt-embed
