# The Windows DLLs under Wine (included by tests/CMakeLists.txt).
#
# windows.win32 and windows.win64 cross-build VORN32.DLL and the C host
# program with the MinGW-w64 toolchains, generate the native library's
# results for the same states with the host program built natively, and
# compare under Wine. They share one throw-away Wine prefix, made once per
# run by windows.wine_prefix. An architecture whose cross compiler or Wine is
# not installed is left out at configure time with one line saying so (an
# error under VORN_REQUIRE_OPTIONAL, as under CI=true); should the tools go
# missing after the configure, the test reports itself as skipped (a failure
# under CI=true).
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux" OR NOT VORN_WINDOWS_TESTS)
  return()
endif()

# Debian keeps the Wine loaders in /usr/lib/wine (run-wine-test.sh looks
# there first): wine for 32-bit programs (wine32:i386), wine64 for 64-bit.
set(vorn_windows_archs)
foreach(arch_triple_loader win32:i686-w64-mingw32:wine win64:x86_64-w64-mingw32:wine64)
  string(REPLACE ":" ";" parts ${arch_triple_loader})
  list(GET parts 0 arch)
  list(GET parts 1 triple)
  list(GET parts 2 loader)
  find_program(VORN_${arch}_GCC ${triple}-gcc)
  find_program(VORN_${arch}_GXX ${triple}-g++)
  if(IS_DIRECTORY /usr/lib/wine)
    find_program(VORN_${arch}_WINE ${loader} PATHS /usr/lib/wine NO_DEFAULT_PATH)
  else()
    find_program(VORN_${arch}_WINE ${loader})
  endif()
  mark_as_advanced(VORN_${arch}_GCC VORN_${arch}_GXX VORN_${arch}_WINE)
  if(VORN_${arch}_GCC AND VORN_${arch}_GXX AND VORN_${arch}_WINE)
    list(APPEND vorn_windows_archs ${arch})
  else()
    set(vorn_arch_found FALSE)
    set(vorn_arch_enabled ON)
    vorn_optional_part(vorn_arch_enabled vorn_arch_found "the ${arch} DLL tests (windows.${arch})"
      "${triple}-gcc/g++ or ${loader} not found (./scripts/packages.sh install windows)")
  endif()
endforeach()
if(NOT vorn_windows_archs)
  return()
endif()

set(vorn_windows_dir ${CMAKE_CURRENT_LIST_DIR})
set(vorn_windows_work ${CMAKE_BINARY_DIR}/windows)

# The host program, built natively: writes the expected results.
add_executable(vorn32_native_host ${vorn_windows_dir}/host.c)
target_include_directories(vorn32_native_host PRIVATE ${PROJECT_SOURCE_DIR}/include)
target_compile_options(vorn32_native_host PRIVATE -Wall -Wextra)
target_link_libraries(vorn32_native_host PRIVATE ${CMAKE_DL_LIBS} m)
# The host loads the library at run time; build it first.
add_dependencies(vorn32_native_host vorn32)

set(vorn_wine_script ${vorn_windows_dir}/run-wine-test.sh)

add_test(NAME windows.wine_prefix COMMAND bash ${vorn_wine_script} setup ${vorn_windows_work})
set_tests_properties(windows.wine_prefix PROPERTIES FIXTURES_SETUP vorn_wine TIMEOUT 400)

add_test(NAME windows.wine_prefix_cleanup
  COMMAND bash ${vorn_wine_script} cleanup ${vorn_windows_work})
set_tests_properties(windows.wine_prefix_cleanup PROPERTIES FIXTURES_CLEANUP vorn_wine)

foreach(arch ${vorn_windows_archs})
  add_test(NAME windows.${arch}
    COMMAND bash ${vorn_wine_script} ${arch} ${vorn_windows_work}
            $<TARGET_FILE:vorn32_native_host> $<TARGET_FILE:vorn32>)
  set_tests_properties(windows.${arch} PROPERTIES
    FIXTURES_REQUIRED vorn_wine SKIP_RETURN_CODE 77 TIMEOUT 1200)
endforeach()
