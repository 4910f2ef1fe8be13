# Writes the source of an array that kormelt_embed gives a target, from the
# parameters that it wrote for the array:
#   cmake -DKORMELT_EMBED_PARAMETERS=<file> -P KormeltEmbedSource.cmake
# The build runs it each time the listing is made again.
cmake_policy(VERSION 3.20)
include("${KORMELT_EMBED_PARAMETERS}")

# The size comes from the listing, not the file, so that a file changed
# during the build can never give an array and a size that disagree. A
# full line is 110 bytes, the last one 6 bytes an item and 15 besides.
file(SIZE "${listing}" length)
set(size 0)
if(length GREATER 0)
  math(EXPR full_lines "(${length} - 21) / 110")
  math(EXPR last_items "(${length} - 110 * ${full_lines} - 15) / 6")
  math(EXPR size "16 * ${full_lines} + ${last_items}")
  math(EXPR remade "110 * ${full_lines} + 6 * ${last_items} + 15")
  if(NOT remade EQUAL length OR last_items LESS 1)
    message(FATAL_ERROR "kormelt_embed: ${listing} is not a C listing of kormelt's")
  endif()
endif()

set(array "${attributes}const unsigned char ${name}")
set(size_less "")
set(bound "")
if(text)
  set(size_less " - 1")
  math(EXPR bound "${size} + 1") # the element past the listing is 0
endif()
# C has no empty array: an empty file gives one 0 byte and the size 0.
set(empty "${array}[1] = {0};\nconst size_t ${name}_size = 0;\n")

set(listing_path "${empty}")
if(size GREATER 0)
  # clang 16 and later take the comment's double-byte pairs for invalid
  # UTF-8 under -Wpedantic; other compilers see none of this.
  set(open "#ifdef __has_warning\n#if __has_warning(\"-Winvalid-utf8\")\n")
  set(close "#endif\n#endif\n")
  string(CONCAT listing_path
    "${open}#pragma clang diagnostic push\n#pragma clang diagnostic ignored \"-Winvalid-utf8\"\n${close}"
    "${array}[${bound}] =\n#include \"${name}.inc\"\n"
    "${open}#pragma clang diagnostic pop\n${close}"
    "const size_t ${name}_size = sizeof ${name}${size_less};\n")
endif()

set(source "/* Made by kormelt_embed from ${name}.inc; changes here are lost. */\n#include \"${name}.h\"\n\n")
if(listing_only)
  file(WRITE "${output}" "${source}${listing_path}")
  return()
endif()

# A compiler that takes #embed in the language it compiles without a word
# of warning reads the copy of the file itself, far faster than the listing,
# and skips the listing unread.
set(suffix "")
if(text)
  set(suffix " suffix(, 0)")
endif()
string(CONCAT source "${source}"
  "#if defined(__has_embed) && ((defined(__STDC_VERSION__) && __STDC_VERSION__ >= 202311L) || defined(__cpp_pp_embed))\n"
  "#if __has_embed(\"${name}.bin\") == __STDC_EMBED_EMPTY__\n${empty}#else\n"
  "${array}[] = {\n#embed \"${name}.bin\"${suffix}\n};\n"
  "const size_t ${name}_size = sizeof ${name}${size_less};\n#endif\n"
  "#else\n${listing_path}#endif\n")
file(WRITE "${output}" "${source}")
