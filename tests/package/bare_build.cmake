# The library builds with a compiler and CMake alone: configures the source
# tree in WORK with every optional package hidden, checks that the configure
# names each part it left out, and builds libvorn32.
#
#   cmake -DSOURCE=<source tree> -DWORK=<scratch directory> -DCC=<C compiler>
#         -DCXX=<C++ compiler> -DGENERATOR=<generator> -DMAKE_PROGRAM=<make> -P bare_build.cmake
#
# Hidden are the packages CMake would find (GoogleTest, Google Benchmark,
# CLI11, nlohmann-json, Python: CMAKE_DISABLE_FIND_PACKAGE_<name>, and no
# system prefix searched) and the programs (Fortran and Windows cross
# compilers, Wine, Octave, pkg-config: PATH holds links to the assembler, the
# linker and the binary tools alone, FC names no compiler). The C and C++
# compilers are the calling build's.
cmake_minimum_required(VERSION 3.18)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ToolsOnlyPath.cmake)

set(args -S ${SOURCE} -B ${WORK}/build -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
  -DCMAKE_BUILD_TYPE=Release -DVORN_REQUIRE_OPTIONAL=OFF -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF
  --no-warn-unused-cli)
foreach(package GTest benchmark CLI11 nlohmann_json Python3)
  list(APPEND args -DCMAKE_DISABLE_FIND_PACKAGE_${package}=ON)
endforeach()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PATH=${bin} FC=${WORK}/no-fortran-compiler CC=${CC} CXX=${CXX}
          ${CMAKE_COMMAND} ${args}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the configure with every optional package hidden failed")
endif()
set(parts "the test suite" "the command-line program vorn" "the benchmarks")
if(EXISTS ${SOURCE}/bindings/CMakeLists.txt)
  list(APPEND parts "the Fortran module" "the MATLAB/Octave gateway")
endif()
foreach(part ${parts})
  string(FIND "${out}" "-- vorn32: skipped ${part}: " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the configure did not say that it skipped ${part}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build --parallel 4 --target vorn32 vorn32_static
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "libvorn32 did not build with every optional package hidden")
endif()
file(GLOB libraries ${WORK}/build/libvorn32.so* ${WORK}/build/libvorn32.a)
list(LENGTH libraries count)
if(count LESS 4)
  message(FATAL_ERROR "expected libvorn32.so, .so.X, .so.X.Y.Z and .a in ${WORK}/build: ${libraries}")
endif()
file(REMOVE_RECURSE ${WORK})
message("built ${libraries} with a compiler and CMake alone")
