# kormelt_embed(<target> <name> SOURCE <file> [ALIGN <bytes>] [SECTION <section>] [TEXT])
#
# Gives <target> the array `const unsigned char <name>[]`, the bytes of
# <file>, and `const size_t <name>_size`, their number, both with external
# linkage and declared in the generated header "<name>.h". ALIGN puts the
# array at a multiple of <bytes>, SECTION in the named section (GCC and
# Clang), TEXT one 0 byte after the file's bytes, outside <name>_size. The
# array is made from kormelt's C listing, which stays in the build tree.
# Relative paths are taken as kormelt_add_listing takes them.
#
# Run by the build with -P, this file writes the array's source instead.

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED KORMELT_EMBED_PARAMETERS)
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

  # C has no empty array: an empty file gives one 0 byte and the size 0.
  set(array "${attributes}const unsigned char ${name}")
  if(size EQUAL 0)
    set(definition "${array}[1] = {0};\n")
    set(size_expression 0)
  else()
    set(bound "")
    set(size_expression "sizeof ${name}")
    if(text)
      math(EXPR bound "${size} + 1") # the element past the listing is 0
      string(APPEND size_expression " - 1")
    endif()
    # clang 16 and later take the comment's double-byte pairs for invalid
    # UTF-8 under -Wpedantic; other compilers see none of this.
    set(open "#ifdef __has_warning\n#if __has_warning(\"-Winvalid-utf8\")\n")
    set(close "#endif\n#endif\n")
    string(CONCAT definition
      "${open}#pragma clang diagnostic push\n"
      "#pragma clang diagnostic ignored \"-Winvalid-utf8\"\n${close}"
      "${array}[${bound}] =\n#include \"${name}.inc\"\n"
      "${open}#pragma clang diagnostic pop\n${close}")
  endif()
  file(WRITE "${output}" "/* Made by kormelt_embed from ${name}.inc; changes here are lost. */\n"
    "#include \"${name}.h\"\n\n${definition}const size_t ${name}_size = ${size_expression};\n")
  return()
endif()

function(kormelt_embed target name)
  cmake_parse_arguments(PARSE_ARGV 2 arg "TEXT" "SOURCE;ALIGN;SECTION" "")
  set(usage "usage: kormelt_embed(<target> <name> SOURCE <file> [ALIGN <bytes>] [SECTION <section>] [TEXT])")
  if(arg_UNPARSED_ARGUMENTS OR arg_KEYWORDS_MISSING_VALUES OR NOT arg_SOURCE)
    message(FATAL_ERROR "${usage}")
  endif()
  if(NOT TARGET "${target}")
    message(FATAL_ERROR "kormelt_embed: there is no target ${target}; call it after the target is made")
  endif()
  if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "kormelt_embed: the name ${name} is not a C identifier")
  endif()
  get_target_property(names "${target}" KORMELT_EMBEDDED)
  if(name IN_LIST names)
    message(FATAL_ERROR "kormelt_embed: ${target} has a ${name} already")
  endif()
  set_property(TARGET "${target}" APPEND PROPERTY KORMELT_EMBEDDED "${name}")

  # The array's source is C where the project has C, else C++.
  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  if("C" IN_LIST languages)
    set(language C)
    set(extension c)
  elseif("CXX" IN_LIST languages)
    set(language CXX)
    set(extension cpp)
  else()
    message(FATAL_ERROR "kormelt_embed: enable C or CXX in the project first")
  endif()
  kormelt_embed_attributes(attributes "${language}" "${arg_ALIGN}" "${arg_SECTION}")

  set(dir "${CMAKE_CURRENT_BINARY_DIR}/kormelt_embed/${target}")
  set(stem "${dir}/${name}")
  kormelt_add_listing("${stem}.inc" SOURCE "${arg_SOURCE}" DIALECT C)
  # Written only when they change, so that a new configure rebuilds nothing.
  file(CONFIGURE OUTPUT "${stem}.h" CONTENT [[
/* Made by kormelt_embed: the bytes of an embedded file. */
#ifndef KORMELT_EMBED_@name@_H
#define KORMELT_EMBED_@name@_H
#include <stddef.h>
#ifdef __cplusplus
extern "C" {
#endif
extern const unsigned char @name@[];
extern const size_t @name@_size;
#ifdef __cplusplus
}
#endif
#endif
]] @ONLY)
  set(text OFF)
  if(arg_TEXT)
    set(text ON)
  endif()
  file(CONFIGURE OUTPUT "${stem}.embed" CONTENT [[
set(name @name@)
set(listing [==[@stem@.inc]==])
set(output [==[@stem@.@extension@]==])
set(text @text@)
set(attributes [==[@attributes@]==])
]] @ONLY)

  add_custom_command(
    OUTPUT "${stem}.${extension}"
    COMMAND "${CMAKE_COMMAND}" "-DKORMELT_EMBED_PARAMETERS=${stem}.embed" -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    DEPENDS "${stem}.inc" "${stem}.embed" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    COMMENT "Embedding ${arg_SOURCE} as ${name}"
    VERBATIM)
  target_sources("${target}" PRIVATE "${stem}.${extension}" "${stem}.h" "${stem}.inc")
  target_include_directories("${target}" PUBLIC "$<BUILD_INTERFACE:${dir}>")
endfunction()

# The attribute that aligns the array and places it in a section, in the
# form of the compiler that builds it; there is none for other compilers.
function(kormelt_embed_attributes out language align section)
  if(NOT align STREQUAL "")
    set(low_bits 1)
    if(align MATCHES "^[1-9][0-9]*$" AND NOT align GREATER 1073741824)
      math(EXPR low_bits "${align} & (${align} - 1)")
    endif()
    if(NOT low_bits EQUAL 0)
      message(FATAL_ERROR "kormelt_embed: ALIGN ${align} is not a power of two from 1 to 1073741824")
    endif()
  endif()
  if(NOT section MATCHES "^[A-Za-z0-9_.$,]*$")
    message(FATAL_ERROR "kormelt_embed: SECTION ${section} is not a section name (letters, digits and _ . $ ,)")
  endif()

  set(compiler "${CMAKE_${language}_COMPILER_ID}")
  set(list "")
  if(NOT align STREQUAL "")
    list(APPEND list "aligned(${align})")
  endif()
  if(NOT section STREQUAL "")
    list(APPEND list "section(\"${section}\")")
  endif()
  list(JOIN list ", " list)
  set(attributes "")
  if(list STREQUAL "")
  elseif(compiler MATCHES "^(GNU|Clang|AppleClang|IntelLLVM|ARMClang)$")
    set(attributes "__attribute__((${list}))\n")
  elseif(NOT section STREQUAL "")
    message(FATAL_ERROR "kormelt_embed: SECTION needs the section attribute of GCC or Clang, which ${compiler} lacks")
  elseif(compiler STREQUAL "MSVC")
    set(attributes "__declspec(align(${align}))\n")
  else()
    message(FATAL_ERROR "kormelt_embed: ALIGN needs GCC, Clang or MSVC, not ${compiler}")
  endif()
  set(${out} "${attributes}" PARENT_SCOPE)
endfunction()
