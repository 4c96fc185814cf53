# A PATH that holds the assembler, the linker, the binary tools and sh alone
# (links in ${WORK}/bin, set as `bin`), for configures that must find no
# compiler or program beyond the ones passed to them. Included by the scripts
# that check what a configure says when optional parts are missing.
file(REMOVE_RECURSE ${WORK})
set(bin ${WORK}/bin)
file(MAKE_DIRECTORY ${bin})
string(REPLACE ":" ";" path "$ENV{PATH}")
foreach(name sh as ld ld.bfd ld.gold ar ranlib nm objdump objcopy strip readelf)
  find_program(program_${name} ${name} PATHS ${path} NO_DEFAULT_PATH)
  if(program_${name})
    file(CREATE_LINK ${program_${name}} ${bin}/${name} SYMBOLIC)
  endif()
endforeach()
