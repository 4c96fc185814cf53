# Tests of the installed tree (tests/package/CMakeLists.txt):
#
#   cmake -DMODE=install -DBUILD=<build tree> -DWORK=<dir> -P installed_tree.cmake
#       installs the build tree into WORK/staging, checks its contents and the
#       SONAME, then moves it to WORK/prefix (the package files must not hold
#       the path they were installed to) and runs the installed vorn there
#   cmake -DMODE=cmake -DWORK=<dir> -DSOURCE=<consumer project> -P ...
#       configures, builds and runs a consumer with find_package(vorn32)
#   cmake -DMODE=pkgconfig -DWORK=<dir> -DSOURCE=<consumer.c> -DCC=<compiler> -P ...
#       compiles and runs it with the flags of pkg-config vorn32
#   cmake -DMODE=deb -DBUILD=<build tree> -DWORK=<dir> -P ...
#       makes the Debian package with cpack and checks its contents (dpkg-deb)
cmake_minimum_required(VERSION 3.18)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${result}): ${command}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect_files root)
  foreach(file ${ARGN})
    if(NOT EXISTS ${root}/${file})
      message(FATAL_ERROR "missing from the installed tree: ${file}")
    endif()
  endforeach()
endfunction()

set(prefix ${WORK}/prefix)

if(MODE STREQUAL "install")
  file(REMOVE_RECURSE ${WORK})
  run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/staging)
  file(STRINGS ${BUILD}/CMakeCache.txt version_line REGEX "^CMAKE_PROJECT_VERSION:")
  string(REGEX REPLACE ".*=" "" version "${version_line}")
  string(REGEX MATCH "^[0-9]+" major "${version}")
  expect_files(${WORK}/staging include/vorn32.h lib/libvorn32.so lib/libvorn32.so.${major}
    lib/libvorn32.so.${version} lib/libvorn32.a lib/cmake/vorn32/vorn32-config.cmake
    lib/cmake/vorn32/vorn32-config-version.cmake lib/cmake/vorn32/vorn32-targets.cmake
    lib/pkgconfig/vorn32.pc share/doc/vorn32/LICENSE share/doc/vorn32/README.md
    share/doc/vorn32/docs/routines.md share/doc/vorn32/docs/benchmarks/README.md)
  if(WITH_VORN)
    # The program, its manual page and its bash completion.
    expect_files(${WORK}/staging bin/vorn share/man/man1/vorn.1 share/bash-completion/completions/vorn)
  endif()
  run(objdump -p ${WORK}/staging/lib/libvorn32.so.${version})
  if(NOT out MATCHES "SONAME +libvorn32\\.so\\.${major}\n")
    message(FATAL_ERROR "libvorn32.so.${version} has not the SONAME libvorn32.so.${major}:\n${out}")
  endif()
  # Relocatable: no file of the CMake package or of vorn32.pc names the
  # directory it was installed to.
  file(GLOB package_files ${WORK}/staging/lib/cmake/vorn32/*.cmake ${WORK}/staging/lib/pkgconfig/*.pc)
  foreach(file ${package_files})
    file(READ ${file} text)
    string(FIND "${text}" "${WORK}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${file} holds the install path ${WORK}")
    endif()
  endforeach()
  file(RENAME ${WORK}/staging ${prefix})
  # The program finds the library relative to itself.
  if(WITH_VORN)
    run(${prefix}/bin/vorn state --z air --T 80 --P 1atm)
    if(NOT out MATCHES "liquid molar fraction +0\\.4488424")
      message(FATAL_ERROR "the installed vorn gave:\n${out}")
    endif()
  endif()
  message("installed ${version} into ${WORK}/staging, moved to ${prefix}; bin/vorn runs there")
elseif(MODE STREQUAL "cmake")
  set(build ${WORK}/consumer-cmake)
  file(REMOVE_RECURSE ${build})
  run(${CMAKE_COMMAND} -S ${SOURCE} -B ${build} -DCMAKE_PREFIX_PATH=${prefix} ${CONSUMER_FLAGS})
  message("${out}")
  run(${CMAKE_COMMAND} --build ${build})
  foreach(program consumer consumer_static)
    run(${build}/${program})
    message("${program}: ${out}")
  endforeach()
elseif(MODE STREQUAL "pkgconfig")
  set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
  run(pkg-config --cflags vorn32)
  string(STRIP "${out}" cflags)
  run(pkg-config --libs vorn32)
  string(STRIP "${out}" libs)
  run(pkg-config --variable=libdir vorn32)
  string(STRIP "${out}" libdir)
  file(REAL_PATH ${libdir} libdir_real)
  file(REAL_PATH ${prefix}/lib prefix_lib_real)
  if(NOT libdir_real STREQUAL prefix_lib_real)
    message(FATAL_ERROR "pkg-config's libdir ${libdir} is not ${prefix}/lib")
  endif()
  separate_arguments(cflags UNIX_COMMAND "${cflags}")
  separate_arguments(libs UNIX_COMMAND "${libs}")
  file(MAKE_DIRECTORY ${WORK}/consumer-pc)
  # -lvorn32 plus the run path to the library's directory (see docs/install.md
  # for the alternatives: LD_LIBRARY_PATH, ldconfig).
  run(${CC} ${CONSUMER_FLAGS} ${cflags} ${SOURCE} -o ${WORK}/consumer-pc/consumer ${libs} -lm
      -Wl,-rpath,${libdir})
  run(${WORK}/consumer-pc/consumer)
  message("pkg-config: ${out}")
elseif(MODE STREQUAL "deb")
  set(out_dir ${WORK}/deb)
  file(REMOVE_RECURSE ${out_dir})
  run(cpack -G DEB -B ${out_dir} --config ${BUILD}/CPackConfig.cmake)
  file(GLOB debs ${out_dir}/*.deb)
  list(LENGTH debs count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made ${count} .deb files: ${debs}")
  endif()
  run(dpkg-deb -c ${debs})
  set(contents "${out}")
  foreach(file ./usr/include/vorn32.h ./usr/lib/libvorn32.so.${VERSION} ./usr/lib/libvorn32.so
                ./usr/lib/libvorn32.a ./usr/lib/cmake/vorn32/vorn32-config.cmake
                ./usr/lib/pkgconfig/vorn32.pc)
    string(FIND "${contents}" " ${file}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${debs} lacks ${file}:\n${contents}")
    endif()
  endforeach()
  if(WITH_VORN AND NOT contents MATCHES " \\./usr/bin/vorn\n")
    message(FATAL_ERROR "${debs} lacks ./usr/bin/vorn:\n${contents}")
  endif()
  run(dpkg-deb -f ${debs} Package Version Architecture Depends)
  if(NOT out MATCHES "Package: vorn32\n" OR NOT out MATCHES "Version: ${VERSION}\n")
    message(FATAL_ERROR "unexpected control fields:\n${out}")
  endif()
  message("${debs}:\n${out}${contents}")
else()
  message(FATAL_ERROR "unknown MODE ${MODE}")
endif()
