# The Windows DLLs under Wine (included by tests/CMakeLists.txt).
#
# windows.win32 and windows.win64 cross-build VORN32.DLL and the C host
# program with the MinGW-w64 toolchains, generate the native library's
# results for the same states with the host program built natively, and
# compare under Wine. Each is reported as skipped when its cross compiler or
# Wine is not installed. They share one throw-away Wine prefix, made once per
# run by windows.wine_prefix.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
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

foreach(arch win32 win64)
  add_test(NAME windows.${arch}
    COMMAND bash ${vorn_wine_script} ${arch} ${vorn_windows_work}
            $<TARGET_FILE:vorn32_native_host> $<TARGET_FILE:vorn32>)
  set_tests_properties(windows.${arch} PROPERTIES
    FIXTURES_REQUIRED vorn_wine SKIP_RETURN_CODE 77 TIMEOUT 1200)
endforeach()
