# The optional parts of the build (tests, benchmarks, the command-line
# program, the Python tests, the Windows DLL tests). Each has an option, on by
# default; a part whose packages are not found is left out with one line
#
#   -- vorn32: skipped <part>: <what is missing>
#
# and the option stays on, so that the next configure picks the part up once
# its packages are installed. With VORN_REQUIRE_OPTIONAL on (the default when
# the environment has CI=true) a part that is on but cannot be built is an
# error instead.

if(DEFINED ENV{CI} AND "$ENV{CI}" STREQUAL "true")
  set(vorn_require_default ON)
else()
  set(vorn_require_default OFF)
endif()
option(VORN_REQUIRE_OPTIONAL
  "Fail the configure when an optional part that is on cannot be built (default: on under CI=true)"
  ${vorn_require_default})

# vorn_optional_part(<option> <found> <part> <missing>)
# When <found> is false: turns <option> off for this configure (a normal
# variable over the cache entry) and says so, or stops under
# VORN_REQUIRE_OPTIONAL. A macro, so that the caller's scope sees the change.
macro(vorn_optional_part option found part missing)
  if(NOT ${found})
    if(VORN_REQUIRE_OPTIONAL)
      message(FATAL_ERROR "vorn32: ${part} cannot be built: ${missing} "
        "(VORN_REQUIRE_OPTIONAL is on, as it is under CI=true; -D${option}=OFF leaves the part out)")
    endif()
    message(STATUS "vorn32: skipped ${part}: ${missing}")
    set(${option} OFF)
  endif()
endmacro()
