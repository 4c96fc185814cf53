# What cmake --install puts into the prefix, and the Debian package of it:
#
#   include/vorn32.h
#   lib/libvorn32.so.X.Y.Z, libvorn32.so.X (SONAME), libvorn32.so, lib/libvorn32.a
#   bin/vorn                        (when the program is built; RPATH $ORIGIN/../lib)
#   share/man/man1/vorn.1, share/bash-completion/completions/vorn
#                                   its manual page and completion (tools/CMakeLists.txt)
#   lib/cmake/vorn32/               find_package(vorn32 CONFIG): vorn32::vorn32 (shared),
#                                   vorn32::vorn32_static
#   lib/pkgconfig/vorn32.pc         pkg-config vorn32
#   share/doc/vorn32/               README.md, LICENSE, CHANGELOG.md, docs/
#
# Every path inside the package files is relative to the file itself, so an
# installed tree may be moved or copied elsewhere.
include(CMakePackageConfigHelpers)

set(VORN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vorn32)

install(FILES ${PROJECT_SOURCE_DIR}/include/vorn32.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT library)
set_target_properties(vorn32_static PROPERTIES EXPORT_NAME vorn32_static)
install(TARGETS vorn32 vorn32_static EXPORT vorn32-targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT vorn32-targets NAMESPACE vorn32:: FILE vorn32-targets.cmake
  DESTINATION ${VORN_CMAKE_DIR} COMPONENT library)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vorn32-config.cmake.in
  ${PROJECT_BINARY_DIR}/vorn32-config.cmake INSTALL_DESTINATION ${VORN_CMAKE_DIR})
# 0.x releases promise nothing across minor versions; later ones across a major.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(vorn_compatibility SameMinorVersion)
else()
  set(vorn_compatibility SameMajorVersion)
endif()
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vorn32-config-version.cmake
  COMPATIBILITY ${vorn_compatibility})
install(FILES ${PROJECT_BINARY_DIR}/vorn32-config.cmake ${PROJECT_BINARY_DIR}/vorn32-config-version.cmake
  DESTINATION ${VORN_CMAKE_DIR} COMPONENT library)

# vorn32.pc finds the prefix from its own place (${pcfiledir}).
file(RELATIVE_PATH VORN_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" VORN_PC_TO_PREFIX "${VORN_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/vorn32.pc.in ${PROJECT_BINARY_DIR}/vorn32.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vorn32.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT library)

foreach(doc README.md LICENSE CHANGELOG.md)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${doc})
    install(FILES ${PROJECT_SOURCE_DIR}/${doc} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT library)
  endif()
endforeach()
# the README's links lead into docs/, which goes beside it
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT library)

# Installing as root straight into a directory the dynamic loader searches
# (/usr/local/lib, /usr/lib): refresh the loader's cache, so that a program
# linked with -lvorn32 runs at once. Not for DESTDIR or package staging.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(vorn_ldconfig [[
    set(vorn_libdir "${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_LIBDIR@")
    if("$ENV{DESTDIR}" STREQUAL "" AND vorn_libdir MATCHES "^/usr(/local)?/lib(/[^/]+)?$")
      execute_process(COMMAND id -u OUTPUT_VARIABLE vorn_uid OUTPUT_STRIP_TRAILING_WHITESPACE)
      find_program(vorn_ldconfig_program ldconfig PATHS /sbin /usr/sbin)
      if(vorn_uid STREQUAL "0" AND vorn_ldconfig_program)
        message(STATUS "Running ldconfig for ${vorn_libdir}")
        execute_process(COMMAND ${vorn_ldconfig_program})
      endif()
    endif()
  ]])
  string(CONFIGURE "${vorn_ldconfig}" vorn_ldconfig @ONLY)
  install(CODE "${vorn_ldconfig}" COMPONENT library)
endif()

# cpack -G DEB (in the build directory): vorn32_X.Y.Z_ARCH.deb with the
# library, the header, the package files and the program, installed under /usr.
set(CPACK_PACKAGE_NAME vorn32)
set(CPACK_PACKAGE_VENDOR "the VORN32 developers")
set(CPACK_PACKAGE_CONTACT "the VORN32 developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Thermodynamic and transport properties of nitrogen-argon-oxygen mixtures")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnuplot-nox")
set(CPACK_STRIP_FILES ON)
include(CPack)
