# The version is written once, in CMakeLists.txt's project(VERSION); every
# other place that names it must agree (the header's numbers are also checked
# when src/interface/version.cpp compiles):
#
#   cmake -DSOURCE=<source tree> -DVERSION=<project version> [-DVORN=<vorn program>]
#         -P version.cmake
cmake_minimum_required(VERSION 3.18)
set(failures "")
macro(expect what got)
  if(NOT "${got}" STREQUAL "${VERSION}")
    string(APPEND failures "  ${what}: '${got}', CMakeLists.txt: '${VERSION}'\n")
  else()
    message("${what}: ${got}")
  endif()
endmacro()

string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$" parts "${VERSION}")
file(READ ${SOURCE}/include/vorn32.h header)
foreach(part MAJOR MINOR PATCH)
  string(REGEX MATCH "#define VORN32_VERSION_${part} ([0-9]+)" line "${header}")
  list(APPEND numbers "${CMAKE_MATCH_1}")
endforeach()
list(JOIN numbers "." numbers)
expect("include/vorn32.h VORN32_VERSION_MAJOR.MINOR.PATCH" "${numbers}")
string(REGEX MATCH "#define VORN32_VERSION_STRING \"([^\"]*)\"" line "${header}")
expect("include/vorn32.h VORN32_VERSION_STRING" "${CMAKE_MATCH_1}")

file(READ ${SOURCE}/bindings/python/vorn32/__init__.py init)
string(REGEX MATCH "\n__version__ = \"([^\"]*)\"" line "${init}")
expect("bindings/python/vorn32/__init__.py __version__" "${CMAKE_MATCH_1}")

file(STRINGS ${SOURCE}/CHANGELOG.md headings REGEX "^## \\[")
list(GET headings 0 newest)
string(REGEX MATCH "^## \\[([^]]*)\\]" line "${newest}")
expect("CHANGELOG.md newest entry" "${CMAKE_MATCH_1}")

if(VORN)
  execute_process(COMMAND ${VORN} --version OUTPUT_VARIABLE out OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX MATCH "^vorn ([^ ]*) \\(libvorn32 ([^)]*)\\)$" line "${out}")
  expect("vorn --version (program)" "${CMAKE_MATCH_1}")
  expect("vorn --version (library)" "${CMAKE_MATCH_2}")
endif()

if(failures)
  message(FATAL_ERROR "versions that differ from project(VERSION):\n${failures}")
endif()
