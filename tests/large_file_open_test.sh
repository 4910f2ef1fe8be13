#!/usr/bin/env bash
# Checks, in qemu-user's system call trace, that a 32-bit tool opens its
# source and its target with large-file support; without it a real kernel
# refuses a source over 2 GiB and stops the listing at 2 GiB.
#   large_file_open_test.sh "<emulator words>" <tool>
set -euo pipefail
read -r -a emulator <<<"${1//;/ }"
tool=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'large' >in.bin
"${emulator[@]}" -strace "$tool" in.bin out.inc /C >/dev/null 2>trace || true
for name in in.bin out.inc; do
  line=$(grep -E "open(at)?\(.*\"$name\"" trace) || { echo "FAIL: no open of $name in the trace" >&2; exit 1; }
  case "$line" in
    *O_LARGEFILE*) echo "ok: $line" ;;
    *) echo "FAIL: $name opened without O_LARGEFILE: $line" >&2; exit 1 ;;
  esac
done
