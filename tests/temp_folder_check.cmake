# The two ends of the suite's temporary folder, which holds a folder for
# each test, named after it, that the test takes as its TMPDIR.
#   cmake -DSTEP=setup -DFOLDER=<folder> -DTESTS=<name,name,...> -P temp_folder_check.cmake
# makes the folders afresh, after whatever an earlier run left;
#   cmake -DSTEP=check -DFOLDER=<folder> -P temp_folder_check.cmake
# fails naming each test and what it left behind, then removes the folder.
# With KORMELT_KEEP_TEST_FILES set and not empty, what failed tests kept
# stays where it is, named, and the check passes.
cmake_minimum_required(VERSION 3.25)

if(NOT IS_ABSOLUTE "${FOLDER}")
  message(FATAL_ERROR "FOLDER must be an absolute path, not '${FOLDER}'")
endif()

if(STEP STREQUAL "setup")
  file(REMOVE_RECURSE "${FOLDER}")
  string(REPLACE "," ";" tests "${TESTS}")
  # Open to all for reading and passing, as the temporary folder is to the
  # tests that run the tool as another user.
  list(TRANSFORM tests PREPEND "${FOLDER}/")
  foreach(folder IN ITEMS "${FOLDER}" ${tests})
    file(MAKE_DIRECTORY "${folder}")
    file(CHMOD "${folder}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()
elseif(STEP STREQUAL "check")
  set(left "")
  file(GLOB tests LIST_DIRECTORIES true RELATIVE "${FOLDER}" "${FOLDER}/*")
  foreach(test IN LISTS tests)
    if(IS_DIRECTORY "${FOLDER}/${test}")
      file(GLOB entries LIST_DIRECTORIES true RELATIVE "${FOLDER}/${test}" "${FOLDER}/${test}/*")
      foreach(entry IN LISTS entries)
        string(APPEND left "\n  ${test}: ${entry}")
      endforeach()
    else()
      string(APPEND left "\n  ${test}")
    endif()
  endforeach()
  if(left AND NOT "$ENV{KORMELT_KEEP_TEST_FILES}" STREQUAL "")
    message("KORMELT_KEEP_TEST_FILES: kept in ${FOLDER}:${left}")
    return()
  endif()
  file(REMOVE_RECURSE "${FOLDER}")
  if(left)
    message(FATAL_ERROR "tests left these behind in their temporary folders (now removed):${left}")
  endif()
  if(EXISTS "${FOLDER}")
    message(FATAL_ERROR "cannot remove ${FOLDER}")
  endif()
else()
  message(FATAL_ERROR "usage: cmake -DSTEP=setup|check -DFOLDER=<folder> [-DTESTS=<names>] -P temp_folder_check.cmake")
endif()
