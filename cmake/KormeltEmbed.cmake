# kormelt_embed(<target> <name> SOURCE <file> [ALIGN <bytes>] [SECTION <section>] [TEXT] [LISTING] [PUBLIC])
#
# Gives <target> the array `const unsigned char <name>[]`, the bytes of
# <file>, and `const size_t <name>_size`, their number, both with external
# linkage and declared in the generated header "kormelt/<name>.h". ALIGN
# puts the array at a multiple of <bytes>, SECTION in the named section
# (GCC and Clang), TEXT one 0 byte after the file's bytes, outside
# <name>_size. A relative SOURCE is under CMAKE_CURRENT_SOURCE_DIR; it may
# be a generator expression.
#
# The array belongs to the target: its header is on the target's private
# include path and its symbols take the target's visibility. PUBLIC puts
# the header on the public path and in the target's HEADERS file set, which
# installs it, and exports the symbols from a shared library.
#
# One run of kormelt-embed writes the header and the array's source, which
# takes the fastest way the compiler has: .incbin with GCC and Clang, else
# C23's #embed, else kormelt's C listing. LISTING asks for the listing always.

include("${CMAKE_CURRENT_LIST_DIR}/KormeltEmbedChecks.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/KormeltEmbedProject.cmake")

function(kormelt_embed target name)
  cmake_parse_arguments(PARSE_ARGV 2 arg "TEXT;LISTING;PUBLIC" "SOURCE;ALIGN;SECTION" "")
  kormelt_embed_check_words()
  kormelt_embed_real_target(target "${target}")
  kormelt_embed_check_name("${target}" "${name}")
  kormelt_embed_language(language)
  kormelt_embed_placement(options "${language}" "${arg_ALIGN}" "${arg_SECTION}")
  kormelt_embed_scope(scope "${target}" "${language}" ${arg_PUBLIC})
  kormelt_embed_source(input depends "${arg_SOURCE}")
  kormelt_embed_check_project_later()
  if(arg_TEXT)
    list(APPEND options --text)
  endif()
  if(arg_LISTING)
    list(APPEND options --listing)
  endif()

  set(dir "${CMAKE_CURRENT_BINARY_DIR}/kormelt_embed/${target}")
  set(stem "${dir}/kormelt/${name}")
  # The stamp is written on every run, so that make sees the rule done; the
  # other files change only with their bytes. Relative paths that a
  # generator expression gives are under the current source folder.
  add_custom_command(
    OUTPUT "${stem}.stamp" "${stem}.c" "${stem}.h"
    BYPRODUCTS "${stem}.inc" "${stem}.bin"
    COMMAND kormelt::embed ${options} ${scope} --stamp "${stem}.stamp" "${name}" "${input}" "${dir}/kormelt"
    DEPENDS ${depends} kormelt::embed
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    COMMENT "Embedding ${name} for ${target}"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  kormelt_embed_attach("${target}" "${name}" "${stem}" "${language}" ${arg_PUBLIC})
endfunction()

# Puts the array's source and header into the target, also from another
# folder than the target's, where the rule needs a target of its own.
function(kormelt_embed_attach target name stem language public)
  get_target_property(target_dir "${target}" SOURCE_DIR)
  if(NOT target_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    add_custom_target("kormelt_embed.${target}.${name}" DEPENDS "${stem}.stamp")
    add_dependencies("${target}" "kormelt_embed.${target}.${name}")
  endif()
  # Each source is compiled alone: a unity build would compile every
  # embedded array again whenever another file of its batch changes.
  set_source_files_properties("${stem}.c" "${stem}.h" TARGET_DIRECTORY "${target}" PROPERTIES GENERATED ON)
  set_source_files_properties("${stem}.c" TARGET_DIRECTORY "${target}"
    PROPERTIES LANGUAGE "${language}" SKIP_UNITY_BUILD_INCLUSION ON)
  cmake_path(GET stem PARENT_PATH header_dir)
  cmake_path(GET header_dir PARENT_PATH base)
  target_sources("${target}" PRIVATE "${stem}.c")
  if(public)
    target_sources("${target}" PUBLIC FILE_SET HEADERS BASE_DIRS "${base}" FILES "${stem}.h")
  else()
    target_sources("${target}" PRIVATE "${stem}.h")
    target_include_directories("${target}" PRIVATE "${base}")
  endif()
endfunction()

# The generator's words for the symbols' scope: the target's visibility, or
# exported from a shared library, dllexport while CMake builds it (it
# defines DEFINE_SYMBOL, <target>_EXPORTS unless set) and dllimport for its
# users. Both are read when the build is generated, so they may be set later.
function(kormelt_embed_scope out target language public)
  if(NOT public)
    set(preset "$<TARGET_PROPERTY:${target},${language}_VISIBILITY_PRESET>")
    set(${out} "$<$<BOOL:${preset}>:--visibility$<SEMICOLON>${preset}>" PARENT_SCOPE)
    return()
  endif()
  if(CMAKE_VERSION VERSION_LESS 3.23)
    message(FATAL_ERROR "kormelt_embed: PUBLIC needs CMake 3.23 or newer, for the header's file set; this is CMake ${CMAKE_VERSION}")
  endif()
  get_target_property(type "${target}" TYPE)
  set(${out} "" PARENT_SCOPE)
  if(type MATCHES "^(SHARED|MODULE)_LIBRARY$")
    string(MAKE_C_IDENTIFIER "${target}_EXPORTS" default)
    set(symbol "$<TARGET_PROPERTY:${target},DEFINE_SYMBOL>")
    set(${out} "--export;$<IF:$<BOOL:${symbol}>,${symbol},${default}>" PARENT_SCOPE)
  endif()
endfunction()

# The file to embed, as the generator takes it, and what the rule depends
# on. A generator expression is left to the build: its value is taken
# relative to the current source folder, and a target it names is built
# first. Any other file must exist, or be made by a rule, when the whole
# project is known; a folder is no file.
function(kormelt_embed_source out_input out_depends source)
  if(source MATCHES "\\$<")
    set(${out_input} "${source}" PARENT_SCOPE)
    string(REGEX MATCHALL "\\$<TARGET_FILE:[^>]+>" files "${source}")
    string(REGEX REPLACE "\\$<TARGET_FILE:([^>]+)>" "\\1" targets "${files}")
    set(${out_depends} "${source};${targets}" PARENT_SCOPE)
    return()
  endif()
  cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE input)
  if(IS_DIRECTORY "${input}")
    message(FATAL_ERROR "kormelt_embed: SOURCE ${input} is a folder, not a file")
  endif()
  set_property(GLOBAL APPEND PROPERTY KORMELT_EMBED_SOURCES "${input}")
  set_property(GLOBAL APPEND PROPERTY KORMELT_EMBED_SOURCE_DIRS "${CMAKE_CURRENT_SOURCE_DIR}")
  set(${out_input} "${input}" PARENT_SCOPE)
  set(${out_depends} "${input}" PARENT_SCOPE)
endfunction()
