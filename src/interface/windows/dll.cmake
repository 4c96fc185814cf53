# The Windows layer of VORN32.DLL: the load-time entry, the export
# definitions and the file name.
#
# project(vorn32) includes this file when the build uses one of the MinGW
# toolchain files in cmake/ (they set CMAKE_PROJECT_vorn32_INCLUDE). The work
# is deferred to the end of the top-level CMakeLists.txt, where the vorn32
# target exists; the Linux build never reads this file.
cmake_minimum_required(VERSION 3.19)

function(vorn_windows_dll)
  set(here ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(top ${CMAKE_SOURCE_DIR})
  if(NOT TARGET vorn32)
    message(FATAL_ERROR "dll.cmake: the project defines no vorn32 target")
  endif()

  target_sources(vorn32 PRIVATE ${here}/dllmain.c)
  set_target_properties(vorn32 PROPERTIES
    OUTPUT_NAME VORN32 PREFIX "" SUFFIX ".DLL" IMPORT_PREFIX "")
  # Only what is marked for export (or listed in the definition file) is
  # exported, never the runtime's or the core's other symbols.
  target_link_options(vorn32 PRIVATE "LINKER:--exclude-all-symbols")

  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # The definition file lists all seven legacy routines. A routine that
    # src/interface/exports*.cpp does not define (yet) is left out of the
    # copy given to the linker, which would otherwise stop at the missing
    # symbol; the Wine test then reports the routine as absent.
    file(GLOB export_sources ${top}/src/interface/exports*.cpp)
    set(code "")
    foreach(source ${export_sources})
      file(READ ${source} text)
      string(APPEND code "\n${text}")
    endforeach()
    file(READ ${here}/vorn32.def def)
    set(missing "")
    foreach(name HTVN THVN TSVN TLVN PLVN BUBBLE DEW)
      # A definition: the name, its parameter list, then the body.
      if(NOT code MATCHES "(^|[^A-Za-z0-9_])${name}[ \t\r\n]*\\([^;(){}]*\\)[ \t\r\n]*{")
        list(APPEND missing ${name})
        string(REGEX REPLACE "\n[ \t]*_?${name}[ =@][^\n]*" "" def "${def}")
      endif()
    endforeach()
    if(missing)
      message(STATUS "VORN32.DLL: not defined in exports*.cpp, left out of the export table: ${missing}")
    endif()
    set(out ${CMAKE_BINARY_DIR}/VORN32.def)
    set(old "")
    if(EXISTS ${out})
      file(READ ${out} old)
    endif()
    if(NOT old STREQUAL def)
      file(WRITE ${out} "${def}")
    endif()
    target_sources(vorn32 PRIVATE ${out})
    set_property(DIRECTORY ${top} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
      ${here}/vorn32.def ${export_sources})
  endif()

  # The host test program: loads the DLL with LoadLibrary and checks it
  # against the native library's results (tests/windows/).
  if(EXISTS ${top}/tests/windows/host.c)
    add_executable(vorn32_host EXCLUDE_FROM_ALL ${top}/tests/windows/host.c)
    target_include_directories(vorn32_host PRIVATE ${top}/include)
    target_compile_definitions(vorn32_host PRIVATE __USE_MINGW_ANSI_STDIO=1)
    target_compile_options(vorn32_host PRIVATE -Wall -Wextra)
  endif()
endfunction()

cmake_language(DEFER CALL vorn_windows_dll)
