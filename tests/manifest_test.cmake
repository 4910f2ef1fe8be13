# Checks that each Windows tool carries its manifest, which declares long
# paths and Windows 10: its text in the file, and, where an objdump is
# given, as resource 1 of type 24 (RT_MANIFEST), which is where Windows
# looks for an .exe's own manifest. Runs on the build machine.
#   cmake "-DEXES=<kormelt.exe>;<kormelt-embed.exe>" [-DOBJDUMP=<objdump>] -P manifest_test.cmake
if(NOT EXES)
  message(FATAL_ERROR "name the .exe files to check in EXES")
endif()
foreach(exe IN LISTS EXES)
  file(STRINGS "${exe}" long_paths REGEX "<ws2:longPathAware>true</ws2:longPathAware>")
  file(STRINGS "${exe}" windows_10 REGEX "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>")
  if(NOT long_paths OR NOT windows_10)
    message(FATAL_ERROR "${exe} has no manifest that declares long paths and Windows 10")
  endif()

  if(OBJDUMP)
    execute_process(COMMAND "${OBJDUMP}" -p "${exe}" OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
    if(NOT headers MATCHES "Entry: ID: 0x000018[^\n]*\n[^\n]*Name Table[^\n]*\n[^\n]*Entry: ID: 0x000001,")
      message(FATAL_ERROR "${exe} has no resource 1 of type 24")
    endif()
  endif()
  message(STATUS "ok: ${exe} carries its manifest")
endforeach()
