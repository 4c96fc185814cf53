# Shared part of the MinGW-w64 toolchain files (toolchain-mingw-i686.cmake,
# toolchain-mingw-x86_64.cmake). The including file sets VORN_MINGW_TRIPLE.
#
# What it gives a build of this project:
#   - the cross compilers, the posix-threads flavour where installed (the
#     library's batch routines use std::thread, which the win32 flavour of
#     GCC 12 does not provide);
#   - the C, C++ and threads runtimes linked statically, so that VORN32.DLL
#     and the programs built with it import only system DLLs;
#   - the Windows layer of the DLL (DllMain, export definitions, file name),
#     added to the vorn32 target by src/interface/windows/dll.cmake.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 6.1)

foreach(lang_tool C:gcc CXX:g++)
  string(REPLACE ":" ";" pair ${lang_tool})
  list(GET pair 0 lang)
  list(GET pair 1 tool)
  if(NOT CMAKE_${lang}_COMPILER)
    find_program(VORN_MINGW_${lang}
      NAMES ${VORN_MINGW_TRIPLE}-${tool}-posix ${VORN_MINGW_TRIPLE}-${tool}
      NO_CACHE)
    if(NOT VORN_MINGW_${lang})
      message(FATAL_ERROR "${VORN_MINGW_TRIPLE}-${tool} not found: install the MinGW-w64 "
                          "cross compilers (.ci/windows-setup.sh)")
    endif()
    set(CMAKE_${lang}_COMPILER ${VORN_MINGW_${lang}})
  endif()
endforeach()
find_program(CMAKE_RC_COMPILER NAMES ${VORN_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VORN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtimes: libgcc, libstdc++ and libwinpthread go into the image;
# what remains imported is KERNEL32 and the system C runtime msvcrt.dll.
set(VORN_MINGW_STATIC "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${VORN_MINGW_STATIC}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${VORN_MINGW_STATIC}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${VORN_MINGW_STATIC}")
set(CMAKE_C_FLAGS_INIT "${VORN_MINGW_ARCH_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${VORN_MINGW_ARCH_FLAGS}")

# The Windows layer of the DLL, applied once the project has defined its
# targets (project() includes this file; it defers its work to the end of
# the top-level CMakeLists.txt).
set(CMAKE_PROJECT_vorn32_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/../src/interface/windows/dll.cmake)
