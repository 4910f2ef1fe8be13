# Gives a project that includes this tree, by add_subdirectory() or
# FetchContent, a kormelt::kormelt and a kormelt::embed that run on the build
# machine although the project compiles for another one: listings are made
# during the build, so the tools must run where the build runs.
#
# KORMELT_EXECUTABLE names an installed kormelt to use, with the
# kormelt-embed beside it. Otherwise the tools are built from this tree as a
# project of its own, with the build machine's default compiler, and imported.
include(ExternalProject)

if(CMAKE_HOST_WIN32)
  set(suffix .exe)
endif()

# kormelt-embed is installed beside kormelt.
if(KORMELT_EXECUTABLE)
  cmake_path(REPLACE_FILENAME KORMELT_EXECUTABLE "kormelt-embed${suffix}" OUTPUT_VARIABLE generator)
  foreach(program IN ITEMS "${KORMELT_EXECUTABLE}" "${generator}")
    if(NOT EXISTS "${program}" OR IS_DIRECTORY "${program}")
      message(FATAL_ERROR "KORMELT_EXECUTABLE is ${KORMELT_EXECUTABLE}, and ${program} is not a program")
    endif()
  endforeach()
  add_executable(kormelt::kormelt IMPORTED GLOBAL)
  set_target_properties(kormelt::kormelt PROPERTIES IMPORTED_LOCATION "${KORMELT_EXECUTABLE}")
  add_executable(kormelt::embed IMPORTED GLOBAL)
  set_target_properties(kormelt::embed PROPERTIES IMPORTED_LOCATION "${generator}")
  # Whether it writes gzip streams, from one run on an empty folder.
  set(probe "${CMAKE_CURRENT_BINARY_DIR}/kormelt_probe")
  file(MAKE_DIRECTORY "${probe}/empty")
  execute_process(COMMAND "${generator}" --directory --compress gzip probe "${probe}/empty" "${probe}/out"
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  file(REMOVE_RECURSE "${probe}")
  if(status EQUAL 0)
    set_property(GLOBAL PROPERTY KORMELT_EMBED_GZIP ON)
  endif()
  return()
endif()

# The tools' own build finds the build machine's zlib, if it has one. A
# platform without one's own folders, such as bare-metal firmware's, would
# search none of the build machine's, so these are named.
find_file(KORMELT_HOST_ZLIB_HEADER zlib.h PATHS /usr/local/include /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(KORMELT_HOST_ZLIB_HEADER)
  set_property(GLOBAL PROPERTY KORMELT_EMBED_GZIP ON)
endif()

set(dir "${CMAKE_CURRENT_BINARY_DIR}/kormelt_host")
set(tool "${dir}/bin/kormelt${suffix}")
set(generator "${dir}/bin/kormelt-embed${suffix}")
if(CMAKE_GENERATOR MATCHES "Makefiles")
  set(build "$(MAKE)" kormelt kormelt-embed) # make shares its job slots with a recursive $(MAKE)
else()
  set(build "${CMAKE_COMMAND}" --build "${dir}" --config Release --target kormelt kormelt-embed)
endif()

# The build tool is the build machine's, and the consumer may have named it
# by CMAKE_MAKE_PROGRAM rather than PATH; the tool's project is built with
# it too. The generator, with its platform, toolset and instance, is passed
# on by ExternalProject itself.
set(build_tool "")
if(CMAKE_MAKE_PROGRAM)
  set(build_tool "-DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}")
endif()

# The consumer's compiler and flags, and a toolchain file given through the
# environment, are for the target; the tool is built without them. The build
# step runs every time, and a tool it leaves unchanged lists nothing again.
ExternalProject_Add(kormelt_host
  SOURCE_DIR "${PROJECT_SOURCE_DIR}"
  BINARY_DIR "${dir}"
  CMAKE_COMMAND "${CMAKE_COMMAND}" -E env --unset=CMAKE_TOOLCHAIN_FILE --unset=CXX
                --unset=CXXFLAGS --unset=LDFLAGS "${CMAKE_COMMAND}"
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DKORMELT_INSTALL=OFF
             "-DCMAKE_RUNTIME_OUTPUT_DIRECTORY_RELEASE=${dir}/bin" ${build_tool}
  BUILD_COMMAND ${build}
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS "${tool}" "${generator}"
  INSTALL_COMMAND ""
  EXCLUDE_FROM_ALL ON)

add_executable(kormelt::kormelt IMPORTED GLOBAL)
set_target_properties(kormelt::kormelt PROPERTIES IMPORTED_LOCATION "${tool}")
add_dependencies(kormelt::kormelt kormelt_host)
add_executable(kormelt::embed IMPORTED GLOBAL)
set_target_properties(kormelt::embed PROPERTIES IMPORTED_LOCATION "${generator}")
add_dependencies(kormelt::embed kormelt_host)
