#!/usr/bin/env bash
# Builds small projects of a user's kind with kormelt_embed, against an
# install of this build (and this tree as a subdirectory where it says so),
# and checks what they rely on: a call in a subfolder on a target of the
# parent; generator expressions as SOURCE; a name that is also the name of
# a header of the project; PUBLIC in a static library that is installed and
# used through its exported target, and in a shared library built with
# hidden visibility; a quiet build log; unity builds; and switching
# configurations with Ninja Multi-Config.
#   embed_project_test.sh <build dir> <source dir>
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
# A program that prints the arrays it names, one after another.
printer() { # name...
  local name
  for name; do printf '#include "kormelt/%s.h"\n' "$name"; done
  printf '#include <stdio.h>\nint main(void)\n{\n    int ok = 1;\n'
  for name; do printf '    ok &= fwrite(%s, 1, %s_size, stdout) == %s_size;\n' "$name" "$name" "$name"; done
  printf '    return ok ? 0 : 1;\n}\n'
}
# project <folder> <CMake lines after the project's own>: a C project that
# finds the installed package.
project() {
  mkdir -p "$work/$1"
  printf 'cmake_minimum_required(VERSION 3.25)\nproject(%s LANGUAGES C)\nfind_package(kormelt 3.0 REQUIRED)\n%s\n' \
    "$1" "$2" >"$work/$1/CMakeLists.txt"
}
build_project() { # folder, configure words...
  local folder=$1
  shift
  cmake -S "$work/$folder" -B "$work/$folder-build" -DCMAKE_PREFIX_PATH="$work/prefix" "$@" >"$work/log" 2>&1 &&
    cmake --build "$work/$folder-build" >"$work/log" 2>&1 || { cat "$work/log"; fail "$folder did not build"; }
}
shows() { # program, expected output
  "$1" | cmp - <(printf '%s' "$2") || fail "$1 shows other bytes than \"$2\""
}

# Calls in a subfolder on a target of the parent, a file and a folder, with
# make and Ninja, in a C++ project that asks for an older CMake's policies.
project subfolder 'add_executable(app main.cpp)
add_subdirectory(assets)'
sed -i 's/VERSION 3.25/VERSION 3.16/; s/LANGUAGES C)/LANGUAGES CXX)/' "$work/subfolder/CMakeLists.txt"
mkdir -p "$work/subfolder/assets/pages"
printf 'kormelt_embed(app greet SOURCE greet.txt)\nkormelt_embed(app pages DIRECTORY pages)\n' \
  >"$work/subfolder/assets/CMakeLists.txt"
printf 'hello from a subfolder' >"$work/subfolder/assets/greet.txt"
printf ', and from its folder' >"$work/subfolder/assets/pages/page.txt"
cat >"$work/subfolder/main.cpp" <<'CPP'
#include "kormelt/greet.h"
#include "kormelt/pages.h"
#include <stdio.h>
int main()
{
    const struct kormelt_file *page = pages_find("page.txt");
    return page != NULL && fwrite(greet, 1, greet_size, stdout) == greet_size &&
                   fwrite(page->data, 1, page->size, stdout) == page->size
               ? 0
               : 1;
}
CPP
for generator in Ninja "Unix Makefiles"; do
  rm -rf "$work/subfolder-build"
  build_project subfolder -G "$generator"
  shows "$work/subfolder-build/app" "hello from a subfolder, and from its folder"
done
echo "ok: calls in a subfolder on a target of the parent, with Ninja and make"

# Generator expressions: an absolute path, a relative one, a program of the
# project (built first), the configuration; the log names no expression. A
# change to a file that an expression names, or to the program, is
# embedded again.
project expressions "add_executable(helper helper.c)
add_executable(app main.c)
kormelt_embed(app absolute SOURCE \$<1:$work/expressions/absolute.txt>)
kormelt_embed(app relative SOURCE \$<1:relative.txt>)
kormelt_embed(app configured SOURCE data-\$<CONFIG>.txt)
kormelt_embed(app helper_program SOURCE \$<TARGET_FILE:helper>)"
printf 'A' >"$work/expressions/absolute.txt"
printf 'C' >"$work/expressions/data-Release.txt"
printer absolute relative configured helper_program >"$work/expressions/main.c"
for generator in Ninja "Unix Makefiles"; do
  printf 'int main(void)\n{\n    return 0;\n}\n' >"$work/expressions/helper.c"
  printf 'R' >"$work/expressions/relative.txt"
  rm -rf "$work/expressions-build"
  build_project expressions -G "$generator" -DCMAKE_BUILD_TYPE=Release
  ! grep -F '$<' "$work/log" || fail "$generator: the build log shows a generator expression"
  "$work/expressions-build/app" | cmp - <(printf 'ARC'; cat "$work/expressions-build/helper") ||
    fail "$generator: generator expressions embedded other bytes"
  sleep 1 # a coarse file clock must still see the change
  printf 'S' >"$work/expressions/relative.txt"
  printf 'int main(void)\n{\n    return 2;\n}\n' >"$work/expressions/helper.c"
  cmake --build "$work/expressions-build" >"$work/log" 2>&1 || { cat "$work/log"; fail "$generator: expressions did not build again"; }
  "$work/expressions-build/app" | cmp - <(printf 'ASC'; cat "$work/expressions-build/helper") ||
    fail "$generator: a changed file or program that a generator expression names was not embedded again"
done
echo "ok: generator expressions as SOURCE, with Ninja and make"

# The project's own config.h beside the array named config.
project names 'add_executable(app main.c)
kormelt_embed(app config SOURCE settings.txt)'
printf '#define APP_NAME "app"\n' >"$work/names/config.h"
printf 'key=value' >"$work/names/settings.txt"
{ printf '#include "config.h"\n'; printer config | sed 's/int ok = 1;/int ok = APP_NAME[0] == '"'"'a'"'"';/'; } >"$work/names/main.c"
build_project names -G Ninja
shows "$work/names-build/app" "key=value"
echo "ok: the header kormelt/config.h hides no config.h of the project"

# A static library that embeds a file PUBLIC, installed with its exported
# target, and a program that uses it from the install: the public header
# includes the array's, installed as include/kormelt/splash_image.h.
project splash 'add_library(splash STATIC splash.c)
target_sources(splash PUBLIC FILE_SET HEADERS FILES splash.h)
# A variable of the project, named as one of kormelt_embed'"'"'s own.
set(scope private)
kormelt_embed(splash splash_image SOURCE splash.txt PUBLIC)
install(TARGETS splash EXPORT splash FILE_SET HEADERS)
install(EXPORT splash NAMESPACE splash:: DESTINATION lib/cmake/splash)
install(FILES splashConfig.cmake DESTINATION lib/cmake/splash)'
printf 'include("${CMAKE_CURRENT_LIST_DIR}/splash.cmake")\n' >"$work/splash/splashConfig.cmake"
printf '#include "kormelt/splash_image.h"\nsize_t splash_bytes(void);\n' >"$work/splash/splash.h"
printf '#include "splash.h"\nsize_t splash_bytes(void)\n{\n    return splash_image_size;\n}\n' >"$work/splash/splash.c"
printf 'splash!' >"$work/splash/splash.txt"
build_project splash -G Ninja
cmake --install "$work/splash-build" --prefix "$work/splash-prefix" >/dev/null
[ -f "$work/splash-prefix/include/kormelt/splash_image.h" ] || fail "the array's header was not installed"
mkdir "$work/splash-user"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(user LANGUAGES C)\nfind_package(splash REQUIRED)\nadd_executable(app main.c)\ntarget_link_libraries(app PRIVATE splash::splash)\n' \
  >"$work/splash-user/CMakeLists.txt"
printer splash_image | sed 's|#include "kormelt/splash_image.h"|#include "splash.h"|' >"$work/splash-user/main.c"
build_project splash-user -G Ninja -DCMAKE_PREFIX_PATH="$work/splash-prefix"
shows "$work/splash-user-build/app" "splash!"
echo "ok: PUBLIC in an installed static library, used through its exported target"

# A shared library and a module, built with hidden visibility in a C++
# project, export what they embed PUBLIC and nothing else, the module's
# array a listing; the library's name is no C identifier. A listing beside
# them. The build log shows no banner or report of the tool.
project shared 'add_library(app-configs SHARED configs.cpp)
set_target_properties(app-configs PROPERTIES CXX_VISIBILITY_PRESET hidden)
kormelt_embed(app-configs config SOURCE settings.txt PUBLIC)
kormelt_embed(app-configs secret SOURCE settings.txt)
add_library(plugin MODULE configs.cpp)
set_target_properties(plugin PROPERTIES CXX_VISIBILITY_PRESET hidden)
kormelt_embed(plugin config SOURCE settings.txt PUBLIC LISTING)
kormelt_add_listing(settings.inc SOURCE settings.txt DIALECT C)
add_executable(app main.cpp ${CMAKE_CURRENT_BINARY_DIR}/settings.inc)
target_link_libraries(app PRIVATE app-configs)'
sed -i 's/LANGUAGES C)/LANGUAGES CXX)/' "$work/shared/CMakeLists.txt"
printf 'int configs_version()\n{\n    return 1;\n}\n' >"$work/shared/configs.cpp"
printf 'level=3' >"$work/shared/settings.txt"
printer config >"$work/shared/main.cpp"
build_project shared -G Ninja
shows "$work/shared-build/app" "level=3"
for library in libapp-configs.so libplugin.so; do
  exported=$(nm -D --defined-only "$work/shared-build/$library" | awk '{ print $3 }' | sort | paste -s -d ' ')
  [ "$exported" = "config config_size" ] || fail "$library exports $exported"
done
rm -rf "$work/shared-build"
build_project shared -G Ninja
! grep -E "KORMELT V|Source size" "$work/log" || fail "the build log shows the tool's banner or report"
echo "ok: a shared library and a module with hidden visibility export what is PUBLIC, and the build log is quiet"

# A unity build compiles each array alone, so that a change to another
# source does not compile every array again.
project unity 'add_executable(app main.c)
kormelt_embed(app unity_one SOURCE one.txt)'
printf 'one' >"$work/unity/one.txt"
printer unity_one >"$work/unity/main.c"
build_project unity -G Ninja -DCMAKE_UNITY_BUILD=ON
shows "$work/unity-build/app" "one"
! grep -rl "unity_one.c" "$work/unity-build/CMakeFiles/app.dir/Unity" || fail "the array's source is in a unity batch"
echo "ok: a unity build leaves the arrays out of its batches"

# Ninja Multi-Config with this tree as a subfolder: each configuration
# compiles the array, and switching between them embeds nothing again.
project multi "add_subdirectory($source kormelt)
add_executable(app main.c)
kormelt_embed(app multi SOURCE multi.txt)"
sed -i '/find_package(kormelt/d' "$work/multi/CMakeLists.txt"
printf 'many' >"$work/multi/multi.txt"
printer multi >"$work/multi/main.c"
cmake -S "$work/multi" -B "$work/multi-build" -G "Ninja Multi-Config" >/dev/null
build_config() { # configuration
  cmake --build "$work/multi-build" --config "$1" >"$work/log" 2>&1 || { cat "$work/log"; fail "$1 did not build"; }
  shows "$work/multi-build/$1/app" "many"
}
build_config Debug
build_config Release
! grep -q Embedding "$work/log" || fail "switching to Release embedded the file again"
build_config Debug
grep -q "no work to do" "$work/log" || fail "switching back to Debug built again"
echo "ok: Ninja Multi-Config embeds once for every configuration"

# This tree as a subfolder of a project that embeds a folder as gzip
# streams: with the tools it builds itself, or with installed ones that
# KORMELT_EXECUTABLE names, whose kormelt-embed says itself whether it
# writes gzip. A KORMELT_EXECUTABLE that is a folder, that has no
# kormelt-embed beside it, or whose kormelt-embed writes no gzip, stops the
# configure with the reason.
project named "add_subdirectory($source kormelt)
add_executable(app main.c)
kormelt_embed(app pages DIRECTORY pages COMPRESS gzip)"
sed -i '/find_package(kormelt/d' "$work/named/CMakeLists.txt"
mkdir -p "$work/named/pages" "$work/lone" "$work/no-gzip"
printf 'a page' >"$work/named/pages/page.txt"
printf '#include "kormelt/pages.h"\nint main(void)\n{\n    return pages_count == 1 ? 0 : 1;\n}\n' >"$work/named/main.c"
cp "$work/prefix/bin/kormelt" "$work/lone/"
cp "$work/prefix/bin/kormelt" "$work/no-gzip/"
printf '#!/bin/sh\nexit 1\n' >"$work/no-gzip/kormelt-embed"
chmod +x "$work/no-gzip/kormelt-embed"
while IFS='|' read -r -u 3 named message; do
  rm -rf "$work/named-build"
  if [ -n "$message" ]; then
    ! cmake -S "$work/named" -B "$work/named-build" -G Ninja -DKORMELT_EXECUTABLE="$named" >"$work/log" 2>&1 ||
      fail "$named was taken"
    tr -s ' \n' ' ' <"$work/log" | grep -qF "$message" || { cat "$work/log"; fail "$named: not \"$message\""; }
    continue
  fi
  cmake -S "$work/named" -B "$work/named-build" -G Ninja ${named:+-DKORMELT_EXECUTABLE="$named"} >"$work/log" 2>&1 ||
    { cat "$work/log"; fail "${named:-the tree with its own tools}: the configure failed"; }
  if [ -n "$named" ]; then
    cmake --build "$work/named-build" >"$work/log" 2>&1 || { cat "$work/log"; fail "named did not build"; }
    "$work/named-build/app" || fail "the installed tools embedded other files"
    [ ! -e "$work/named-build/kormelt/kormelt-embed" ] || fail "the build made tools of its own beside the installed ones"
  fi
done 3<<TABLE
|
$work/prefix/bin/kormelt|
$work/prefix/bin|KORMELT_EXECUTABLE is $work/prefix/bin, and $work/prefix/bin is not a program
$work/lone/kormelt|KORMELT_EXECUTABLE is $work/lone/kormelt, and $work/lone/kormelt-embed is not a program
$work/no-gzip/kormelt|kormelt_embed: COMPRESS gzip needs zlib, which kormelt-embed was built without
TABLE
echo "ok: this tree as a subfolder, with its own tools or the installed ones KORMELT_EXECUTABLE names, and each bad one refused"

# A folder in one call, with Ninja and make: the table finds each file the
# patterns take and no other, gzip streams come back as the files, and a
# file added, removed or changed is embedded again while an unchanged tree
# builds nothing and runs nothing that shows.
project folder 'add_executable(app main.c)
kormelt_embed(app site DIRECTORY site FILES "*.html" "css/**" COMPRESS gzip ALIGN 64)'
mkdir -p "$work/folder/site/css/print" "$work/folder/site/notes"
printf '<p>home</p>' >"$work/folder/site/index.html"
printf 'p{}' >"$work/folder/site/css/main.css"
printf '@page{}' >"$work/folder/site/css/print/page.css"
printf 'left out' >"$work/folder/site/notes/todo.txt"
# A page of the project's own, beside its CMakeLists.txt: no shell must read
# a pattern as its own and find this page.
printf '<p>about</p>' >"$work/folder/about.html"
cat >"$work/folder/main.c" <<'C'
#include "kormelt/site.h"
#include <stdio.h>
/* Prints the gzip stream of the file named, or fails when there is none or
   it does not start on a 64-byte line. */
int main(int argc, char **argv)
{
    const struct kormelt_file *file = site_find(argv[1]);
    (void)argc;
    return file != NULL && (size_t)file->data % 64 == 0 && fwrite(file->data, 1, file->size, stdout) == file->size
               ? 0
               : 1;
}
C
served() { # path
  "$work/folder-build/app" "$1" | gzip -dc
}
rebuild() { # what changed
  cmake --build "$work/folder-build" >"$work/log" 2>&1 || { cat "$work/log"; fail "$generator: no build after $1"; }
}
for generator in Ninja "Unix Makefiles"; do
  rm -rf "$work/folder-build"
  build_project folder -G "$generator"
  for path in index.html css/main.css css/print/page.css; do
    served "$path" | cmp - "$work/folder/site/$path" || fail "$generator: $path came back changed"
  done
  ! "$work/folder-build/app" notes/todo.txt >/dev/null || fail "$generator: a file no pattern takes is in the table"
  sleep 1 # a coarse file clock must still see the changes
  printf 'a{}' >"$work/folder/site/css/added.css"
  printf '<p>new</p>' >"$work/folder/site/index.html"
  rebuild "a change"
  served css/added.css | cmp - "$work/folder/site/css/added.css" || fail "$generator: an added file is not served"
  served index.html | cmp - "$work/folder/site/index.html" || fail "$generator: a changed file is served as it was"
  rm "$work/folder/site/css/added.css"
  rebuild "a removal"
  ! "$work/folder-build/app" css/added.css >/dev/null || fail "$generator: a removed file is still served"
  rebuild "nothing"
  ! grep -E "Embedding|Building|Linking" "$work/log" || fail "$generator: an unchanged folder was built again"
  if [ "$generator" = Ninja ]; then
    grep -q "no work to do" "$work/log" || fail "Ninja ran something for an unchanged folder"
  fi
  # A clean takes away what the generator wrote, but for the list of what it read.
  cmake --build "$work/folder-build" --target clean >/dev/null
  left=$(ls -A "$work/folder-build/kormelt_embed/app/kormelt" | grep -v '\.d$' || true)
  [ -z "$left" ] || fail "$generator: a clean left" $left
  printf '<p>home</p>' >"$work/folder/site/index.html"
done
echo "ok: a folder in one call, FILES and COMPRESS gzip, with its changes followed by Ninja and make, and a clean"
