# The words that kormelt_embed gives kormelt-embed, from its own.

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
# relative to the current source folder, and a target it names in the
# command is built first, as CMake does for any command. Any other file
# must exist, or be made by a rule, when the whole project is known; a
# folder is no file.
function(kormelt_embed_source out_input out_depends source)
  if(source MATCHES "\\$<")
    set(${out_input} "${source}" PARENT_SCOPE)
    set(${out_depends} "${source}" PARENT_SCOPE)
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

# The folder whose files a table holds, and the generator's words for it.
# The depfile that the run writes names every folder and file it read, so
# that the build runs it again when one is added, removed or changed.
function(kormelt_embed_folder out_input out_options stem)
  cmake_path(ABSOLUTE_PATH arg_DIRECTORY BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE input)
  if(NOT IS_DIRECTORY "${input}")
    message(FATAL_ERROR "kormelt_embed: DIRECTORY ${input} is not a folder")
  endif()
  set(options ${${out_options}} --directory)
  foreach(glob IN LISTS arg_FILES)
    list(APPEND options --files "${glob}")
  endforeach()
  if(arg_COMPRESS)
    list(APPEND options --compress gzip)
  endif()
  list(APPEND options --depfile "${stem}.d")
  set(${out_input} "${input}" PARENT_SCOPE)
  set(${out_options} "${options}" PARENT_SCOPE)
endfunction()
