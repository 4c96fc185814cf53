cmake_minimum_required(VERSION 3.18)
# Without gfortran and Octave the configure says so in one line each, and
# with VORN_REQUIRE_OPTIONAL on (as under CI=true) it stops instead.
#
#   cmake -DSOURCE=<source tree> -DWORK=<scratch directory> -P missing.cmake
#
#   (and -DCC=, -DCXX=, -DGENERATOR=, -DMAKE_PROGRAM= of the calling build)
#
# The compilers are hidden by a PATH of links to the assembler, the linker
# and the binary tools alone, the system paths of find_program turned off,
# and FC naming no compiler; C and C++ compilers are the calling build's.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ToolsOnlyPath.cmake)

function(configure name require expect_result)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env PATH=${bin} FC=${WORK}/no-fortran-compiler CC=${CC} CXX=${CXX}
            ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/${name} -G ${GENERATOR}
            -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF
            -DVORN_REQUIRE_OPTIONAL=${require} -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_TOOLS=OFF
            -DVORN_BUILD_BENCH=OFF -DVORN_PYTHON_TESTS=OFF -DVORN_WINDOWS_TESTS=OFF ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_result STREQUAL "fails" AND result EQUAL 0)
    message(FATAL_ERROR "${name}: the configure went through:\n${out}${err}")
  elseif(expect_result STREQUAL "passes" AND NOT result EQUAL 0)
    message(FATAL_ERROR "${name}: the configure failed:\n${out}${err}")
  endif()
  set(log "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_once log text)
  string(REGEX MATCHALL "${text}" found "${log}")
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one line matching '${text}', found ${count}:\n${log}")
  endif()
endfunction()

configure(skipped OFF passes)
expect_once("${log}" "-- vorn32: skipped the Fortran module: no Fortran compiler found \\(Debian: gfortran\\)")
expect_once("${log}" "-- vorn32: skipped the MATLAB/Octave gateway: mkoctfile or octave not found \\(Debian: octave, liboctave-dev\\)")

configure(required_fortran ON fails -DVORN_OCTAVE=OFF)
expect_once("${log}" "the Fortran module cannot be built")
configure(required_octave ON fails -DVORN_FORTRAN=OFF)
expect_once("${log}" "the MATLAB/Octave gateway cannot be built")
file(REMOVE_RECURSE ${WORK})
message("missing compilers: one line each, an error with VORN_REQUIRE_OPTIONAL")
