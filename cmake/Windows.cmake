# Settings of the Windows build.
if(QV_SANITIZE OR QV_FUZZ)
  message(FATAL_ERROR "The Windows build has no sanitizer or fuzzer preset")
endif()

# Programs need no DLL but Windows' own: libgcc, libstdc++ and winpthread are linked in.
string(APPEND CMAKE_EXE_LINKER_FLAGS " -static")
# Windows 7 and later; the ANSI functions of the API, as the program hands the system 8-bit
# text in its code page.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX)

# ctest and test discovery start the programs under wine, in the build folder's own prefix,
# through one launcher of the build folder (test discovery takes the emulator as one word).
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wine-run CONTENT
     "#!/bin/sh\nexec '${PROJECT_SOURCE_DIR}/tests/windows/wine-run' '${CMAKE_BINARY_DIR}/wine' \"$@\"\n"
     @ONLY)
file(CHMOD ${CMAKE_BINARY_DIR}/wine-run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
