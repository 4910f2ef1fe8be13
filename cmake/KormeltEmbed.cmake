# kormelt_embed(<target> <name> SOURCE <file> [ALIGN <bytes>] [SECTION <section>] [TEXT] [LISTING])
#
# Gives <target> the array `const unsigned char <name>[]`, the bytes of
# <file>, and `const size_t <name>_size`, their number, both with external
# linkage and declared in the generated header "<name>.h". ALIGN puts the
# array at a multiple of <bytes>, SECTION in the named section (GCC and
# Clang), TEXT one 0 byte after the file's bytes, outside <name>_size. The
# array is made from kormelt's C listing, which stays in the build tree.
# Relative paths are taken as kormelt_add_listing takes them.
#
# Where the compiler takes C23's #embed without a warning, the array is
# made from a copy of the file instead, far faster; LISTING asks for the
# listing always.

function(kormelt_embed target name)
  cmake_parse_arguments(PARSE_ARGV 2 arg "TEXT;LISTING" "SOURCE;ALIGN;SECTION" "")
  if(arg_UNPARSED_ARGUMENTS OR arg_KEYWORDS_MISSING_VALUES OR NOT arg_SOURCE)
    message(FATAL_ERROR "usage: kormelt_embed(<target> <name> SOURCE <file> [ALIGN <bytes>] "
                        "[SECTION <section>] [TEXT] [LISTING])")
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
  kormelt_embed_configure_files("${stem}" "${name}" "${extension}" "${attributes}" ${arg_TEXT} ${arg_LISTING})

  # A copy of the file for #embed keeps its name out of the source, and
  # with it any character that a compiler might warn of.
  set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/KormeltEmbedSource.cmake")
  set(copy "")
  if(NOT arg_LISTING)
    cmake_path(ABSOLUTE_PATH arg_SOURCE BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
               NORMALIZE OUTPUT_VARIABLE input)
    set(copy BYPRODUCTS "${stem}.bin" COMMAND "${CMAKE_COMMAND}" -E copy "${input}" "${stem}.bin")
  endif()
  add_custom_command(
    OUTPUT "${stem}.${extension}"
    ${copy}
    COMMAND "${CMAKE_COMMAND}" "-DKORMELT_EMBED_PARAMETERS=${stem}.embed" -P "${script}"
    DEPENDS "${stem}.inc" "${stem}.embed" "${script}"
    COMMENT "Embedding ${arg_SOURCE} as ${name}"
    VERBATIM)
  target_sources("${target}" PRIVATE "${stem}.${extension}" "${stem}.h" "${stem}.inc")
  target_include_directories("${target}" PUBLIC "$<BUILD_INTERFACE:${dir}>")
endfunction()

# The header that declares the array and its size, and the parameters from
# which the build writes the array's source, each written only when it
# changes, so that a new configure rebuilds nothing.
function(kormelt_embed_configure_files stem name extension attributes text listing_only)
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
  file(CONFIGURE OUTPUT "${stem}.embed" CONTENT [[
set(name @name@)
set(listing [==[@stem@.inc]==])
set(output [==[@stem@.@extension@]==])
set(text @text@)
set(listing_only @listing_only@)
set(attributes [==[@attributes@]==])
]] @ONLY)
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
