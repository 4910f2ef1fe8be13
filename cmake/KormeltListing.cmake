# kormelt_add_listing(<listing> SOURCE <file> [DIALECT C|ASM])
#
# Adds the rule that writes <listing> from <file> as kormelt lists. A relative
# <listing> is under CMAKE_CURRENT_BINARY_DIR, a relative SOURCE under
# CMAKE_CURRENT_SOURCE_DIR. The dialect is ASM unless C is asked for. The
# rule runs again when the file or kormelt-embed changes; a failure fails
# the build with its message. Add <listing> to a target's
# sources so that it is made before the target is compiled.
function(kormelt_add_listing listing)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE;DIALECT" "")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_SOURCE)
    message(FATAL_ERROR "usage: kormelt_add_listing(<listing> SOURCE <file> [DIALECT C|ASM])")
  endif()
  if(NOT arg_DIALECT OR arg_DIALECT STREQUAL "ASM")
    set(form asm)
  elseif(arg_DIALECT STREQUAL "C")
    set(form c)
  else()
    message(FATAL_ERROR "kormelt_add_listing: DIALECT is C or ASM, not ${arg_DIALECT}")
  endif()

  cmake_path(ABSOLUTE_PATH listing BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
             NORMALIZE OUTPUT_VARIABLE output)
  cmake_path(ABSOLUTE_PATH arg_SOURCE BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
             NORMALIZE OUTPUT_VARIABLE input)
  cmake_path(GET output FILENAME name)

  # kormelt-embed lists as the tool does, but prints nothing unless it
  # fails; it makes the listing's folder, and writes the listing under
  # another name first, so that a failed run leaves none that looks up to
  # date.
  add_custom_command(
    OUTPUT "${output}"
    COMMAND kormelt::embed --list ${form} "${input}" "${output}"
    DEPENDS "${input}" kormelt::embed
    COMMENT "Listing ${arg_SOURCE} as ${name}"
    VERBATIM)
endfunction()
