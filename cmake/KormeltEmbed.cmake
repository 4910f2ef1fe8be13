# kormelt_embed(<target> <name> SOURCE <file> [ALIGN <bytes>] [SECTION <section>] [TEXT] [LISTING])
#
# Gives <target> the array `const unsigned char <name>[]`, the bytes of
# <file>, and `const size_t <name>_size`, their number, both with external
# linkage and declared in the generated header "<name>.h". ALIGN puts the
# array at a multiple of <bytes>, SECTION in the named section (GCC and
# Clang), TEXT one 0 byte after the file's bytes, outside <name>_size. A
# relative SOURCE is under CMAKE_CURRENT_SOURCE_DIR.
#
# One run of kormelt-embed writes the header and the array's source, which
# takes the fastest way the compiler has: .incbin with GCC and Clang, else
# C23's #embed, else kormelt's C listing. LISTING asks for the listing always.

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

  # The array's source is C where the project has C, else it is compiled
  # as C++; it is written to be both.
  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  if("C" IN_LIST languages)
    set(language C)
  elseif("CXX" IN_LIST languages)
    set(language CXX)
  else()
    message(FATAL_ERROR "kormelt_embed: enable C or CXX in the project first")
  endif()
  kormelt_embed_placement(options "${language}" "${arg_ALIGN}" "${arg_SECTION}")
  if(arg_TEXT)
    list(APPEND options --text)
  endif()
  if(arg_LISTING)
    list(APPEND options --listing)
  endif()

  set(dir "${CMAKE_CURRENT_BINARY_DIR}/kormelt_embed/${target}")
  set(stem "${dir}/${name}")
  cmake_path(ABSOLUTE_PATH arg_SOURCE BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
             NORMALIZE OUTPUT_VARIABLE input)
  # The stamp is written on every run, so that make sees the rule done; the
  # other files change only with their bytes.
  add_custom_command(
    OUTPUT "${stem}.stamp" "${stem}.c" "${stem}.h"
    BYPRODUCTS "${stem}.inc" "${stem}.bin"
    COMMAND kormelt::embed ${options} --stamp "${stem}.stamp" "${name}" "${input}" "${dir}"
    DEPENDS "${input}" kormelt::embed
    COMMENT "Embedding ${arg_SOURCE} as ${name}"
    VERBATIM)
  target_sources("${target}" PRIVATE "${stem}.c" "${stem}.h")
  set_source_files_properties("${stem}.c" PROPERTIES LANGUAGE "${language}")
  target_include_directories("${target}" PUBLIC "$<BUILD_INTERFACE:${dir}>")
endfunction()

# The generator's words for ALIGN and SECTION, once the compiler is known to
# take them.
function(kormelt_embed_placement out language align section)
  set(options "")
  if(NOT align STREQUAL "")
    set(low_bits 1)
    if(align MATCHES "^[1-9][0-9]*$" AND NOT align GREATER 1073741824)
      math(EXPR low_bits "${align} & (${align} - 1)")
    endif()
    if(NOT low_bits EQUAL 0)
      message(FATAL_ERROR "kormelt_embed: ALIGN ${align} is not a power of two from 1 to 1073741824")
    endif()
    list(APPEND options --align "${align}")
  endif()
  if(NOT section STREQUAL "")
    if(NOT section MATCHES "^[A-Za-z0-9_.$,]*$")
      message(FATAL_ERROR "kormelt_embed: SECTION ${section} is not a section name (letters, digits and _ . $ ,)")
    endif()
    list(APPEND options --section "${section}")
  endif()

  set(compiler "${CMAKE_${language}_COMPILER_ID}")
  if(options STREQUAL "" OR compiler MATCHES "^(GNU|Clang|AppleClang|IntelLLVM|ARMClang)$")
  elseif(NOT section STREQUAL "")
    message(FATAL_ERROR "kormelt_embed: SECTION needs the section attribute of GCC or Clang, which ${compiler} lacks")
  elseif(NOT compiler STREQUAL "MSVC")
    message(FATAL_ERROR "kormelt_embed: ALIGN needs GCC, Clang or MSVC, not ${compiler}")
  endif()
  set(${out} "${options}" PARENT_SCOPE)
endfunction()
