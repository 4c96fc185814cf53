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
    # Plain and decorated name of each standard-call routine.
    target_sources(vorn32 PRIVATE ${here}/vorn32.def)
    set_property(TARGET vorn32 APPEND PROPERTY LINK_DEPENDS ${here}/vorn32.def)
  endif()

  # The host test program: loads the DLL with LoadLibrary and checks it
  # against the native library's results (tests/windows/).
  if(EXISTS ${top}/tests/windows/host.c)
    add_executable(vorn32_host EXCLUDE_FROM_ALL ${top}/tests/windows/host.c)
    target_include_directories(vorn32_host PRIVATE ${top}/include)
    target_compile_definitions(vorn32_host PRIVATE __USE_MINGW_ANSI_STDIO=1)
    target_compile_options(vorn32_host PRIVATE -Wall -Wextra)
    # The same program linked against the import library.
    add_executable(vorn32_linked_host EXCLUDE_FROM_ALL ${top}/tests/windows/host.c)
    target_link_libraries(vorn32_linked_host PRIVATE vorn32)
    target_compile_definitions(vorn32_linked_host PRIVATE
      VORN_HOST_LINKED __USE_MINGW_ANSI_STDIO=1)
    target_compile_options(vorn32_linked_host PRIVATE -Wall -Wextra)
  endif()
endfunction()

cmake_language(DEFER CALL vorn_windows_dll)
