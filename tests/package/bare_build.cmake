# The library builds with a compiler and CMake alone: configures the source
# tree in WORK with every optional package hidden, checks that the configure
# names each part it left out, and builds libvorn32.
#
#   cmake -DSOURCE=<source tree> -DWORK=<scratch directory> -P bare_build.cmake
cmake_minimum_required(VERSION 3.18)
file(REMOVE_RECURSE ${WORK})
set(hidden GTest benchmark CLI11 nlohmann_json Python3)
set(args -S ${SOURCE} -B ${WORK} -DCMAKE_BUILD_TYPE=Release -DVORN_REQUIRE_OPTIONAL=OFF --no-warn-unused-cli)
foreach(package ${hidden})
  list(APPEND args -DCMAKE_DISABLE_FIND_PACKAGE_${package}=ON)
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} ${args}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the configure with every optional package hidden failed")
endif()
foreach(part "the test suite" "the command-line program vorn" "the benchmarks")
  string(FIND "${out}" "-- vorn32: skipped ${part}: " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the configure did not say that it skipped ${part}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --parallel 4 --target vorn32 vorn32_static
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "libvorn32 did not build with every optional package hidden")
endif()
file(GLOB libraries ${WORK}/libvorn32.so*)
if(NOT libraries)
  message(FATAL_ERROR "no libvorn32.so in ${WORK}")
endif()
file(REMOVE_RECURSE ${WORK})
message("built ${libraries} with a compiler and CMake alone")
