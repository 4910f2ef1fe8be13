# kormelt_embed(<target> <name> SOURCE <file> [ALIGN <bytes>] [SECTION <section>] [TEXT] [LISTING] [PUBLIC])
# kormelt_embed(<target> <name> DIRECTORY <folder> [FILES <glob>...] [COMPRESS gzip] [ALIGN <bytes>]
#               [SECTION <section>] [TEXT] [LISTING] [PUBLIC])
#
# Gives <target> the array `const unsigned char <name>[]`, the bytes of
# <file>, and `const size_t <name>_size`, their number, both with external
# linkage and declared in the generated header "kormelt/<name>.h". ALIGN
# puts the array at a multiple of <bytes>, SECTION in the named section
# (GCC and Clang), TEXT one 0 byte after the file's bytes, outside
# <name>_size. A relative SOURCE is under CMAKE_CURRENT_SOURCE_DIR; it may
# be a generator expression.
#
# With DIRECTORY, the files of the folder (those FILES matches, by default
# all, hidden ones too) instead: `<name>[]`, a table of struct kormelt_file
# sorted by path, `<name>_count` and `<name>_find(path)`; COMPRESS gzip
# makes each file's data its gzip stream. ALIGN, SECTION and TEXT hold for
# each file's data.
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
include("${CMAKE_CURRENT_LIST_DIR}/KormeltEmbedWords.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/KormeltEmbedProject.cmake")

function(kormelt_embed target name)
  cmake_parse_arguments(PARSE_ARGV 2 arg "TEXT;LISTING;PUBLIC" "SOURCE;DIRECTORY;ALIGN;SECTION;COMPRESS" "FILES")
  kormelt_embed_check_words()
  kormelt_embed_real_target(target "${target}")
  kormelt_embed_check_name("${target}" "${name}" "${arg_DIRECTORY}")
  kormelt_embed_language(language)
  kormelt_embed_placement(options "${language}" "${arg_ALIGN}" "${arg_SECTION}")
  kormelt_embed_scope(scope "${target}" "${language}" ${arg_PUBLIC})
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/kormelt_embed/${target}")
  set(stem "${dir}/kormelt/${name}")
  set(depfile "")
  if(arg_DIRECTORY)
    kormelt_embed_folder(input options "${stem}")
    set(depends "")
    set(depfile DEPFILE "${stem}.d")
  else()
    kormelt_embed_source(input depends "${arg_SOURCE}")
  endif()
  kormelt_embed_check_project_later()
  if(arg_TEXT)
    list(APPEND options --text)
  endif()
  if(arg_LISTING)
    list(APPEND options --listing)
  endif()

  set(command kormelt::embed ${options} ${scope} --stamp "${stem}.stamp" "${name}" "${input}" "${dir}/kormelt")
  if(arg_DIRECTORY AND NOT CMAKE_GENERATOR MATCHES "Ninja")
    # Other build tools keep what a depfile once named (CMake 3.25's
    # Makefiles keep a removed file, and run the rule on every build after),
    # so the generator runs on every build and finds for itself, by the
    # times and sizes of what it read, whether anything changed.
    add_custom_target("kormelt_embed.${target}.${name}" ${command}
      BYPRODUCTS "${stem}.stamp" "${stem}.c" "${stem}.h" "${stem}.inc" "${stem}.bin"
      DEPENDS kormelt::embed
      WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
      COMMAND_EXPAND_LISTS
      VERBATIM)
    add_dependencies("${target}" "kormelt_embed.${target}.${name}")
  else()
    # The stamp is written on every run, so that make sees the rule done;
    # the other files change only with their bytes. Relative paths that a
    # generator expression gives are under the current source folder.
    add_custom_command(
      OUTPUT "${stem}.stamp" "${stem}.c" "${stem}.h"
      BYPRODUCTS "${stem}.inc" "${stem}.bin"
      COMMAND ${command}
      DEPENDS ${depends} kormelt::embed
      ${depfile}
      WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
      COMMENT "Embedding ${name} for ${target}"
      COMMAND_EXPAND_LISTS
      VERBATIM)
  endif()
  kormelt_embed_attach("${target}" "${name}" "${stem}" "${language}" ${arg_PUBLIC})
endfunction()

# Puts the array's source and header into the target, also from another
# folder than the target's, where the rule needs a target of its own.
function(kormelt_embed_attach target name stem language public)
  get_target_property(target_dir "${target}" SOURCE_DIR)
  if(NOT target_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR AND NOT TARGET "kormelt_embed.${target}.${name}")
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
