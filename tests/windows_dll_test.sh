#!/usr/bin/env bash
# Cross-builds with MinGW a DLL that embeds one file PUBLIC and one not,
# with hidden visibility, another that embeds one PUBLIC and is built with a
# DEFINE_SYMBOL of its own, and a program that uses both; kormelt is
# installed for this machine. Each DLL exports its PUBLIC array and its size
# alone, and the program, run under wine, gets the bytes through them.
#   windows_dll_test.sh <build dir>
set -euo pipefail
build=$(cd "$1" && pwd)
toolchain=$(cd "$(dirname "$0")/.." && pwd)/cmake/toolchains/x86_64-w64-mingw32.cmake
work=$(mktemp -d)
export WINEPREFIX="$work/wine" WINEDEBUG=-all
trap 'wineserver --kill 2>/dev/null || true; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
for program in x86_64-w64-mingw32-gcc-posix wine; do
  command -v "$program" >/dev/null || fail "$program is missing: scripts/install-deps consumers installs it"
done

cmake --install "$build" --prefix "$work/prefix" >/dev/null
mkdir "$work/src"
cat >"$work/src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(dll LANGUAGES C)
find_package(kormelt 3.0 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
add_library(configs SHARED configs.c)
add_library(themes SHARED configs.c)
set_target_properties(configs themes PROPERTIES C_VISIBILITY_PRESET hidden PREFIX "")
set_target_properties(themes PROPERTIES DEFINE_SYMBOL BUILDING_THEMES)
kormelt_embed(configs config SOURCE settings.bin PUBLIC)
kormelt_embed(configs secret SOURCE settings.bin)
kormelt_embed(themes theme SOURCE settings.bin PUBLIC)
add_executable(app main.c)
target_link_libraries(app PRIVATE configs themes)
CMAKE
printf 'int configs_version(void)\n{\n    return 1;\n}\n' >"$work/src/configs.c"
printf 'level=3\r\n\0\377' >"$work/src/settings.bin"
cat >"$work/src/main.c" <<'C'
#include "kormelt/config.h"
#include "kormelt/theme.h"
#include <stdio.h>
static int put(const char *name, const unsigned char *bytes, size_t size)
{
    FILE *out = fopen(name, "wb");
    int ok = out != NULL && fwrite(bytes, 1, size, out) == size;
    return out != NULL && fclose(out) == 0 && ok;
}
int main(void)
{
    return put("config.out", config, config_size) && put("theme.out", theme, theme_size) ? 0 : 1;
}
C
cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" \
  --toolchain "$toolchain" >"$work/log" 2>&1 &&
  cmake --build "$work/build" >>"$work/log" 2>&1 || { cat "$work/log"; fail "the DLL and the program did not build"; }
for dll in "configs config" "themes theme"; do
  read -r library array <<<"$dll"
  exports=$(x86_64-w64-mingw32-objdump -p "$work/build/$library.dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    awk '/\[/ && $NF != "Table" { print $NF }' | sort | paste -s -d ' ')
  [ "$exports" = "$array ${array}_size" ] || fail "$library.dll exports $exports"
done
(cd "$work/build" && wine app.exe 2>"$work/wine.log") || { cat "$work/wine.log"; fail "the program failed under wine"; }
for array in config theme; do
  cmp "$work/build/$array.out" "$work/src/settings.bin" || fail "the program read other bytes for $array through its DLL"
done
echo "ok: MinGW DLLs export their PUBLIC arrays alone, also with a DEFINE_SYMBOL, and a program reads them under wine"
