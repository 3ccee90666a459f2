# Installs the build into a scratch prefix, as `cmake --install` does for a
# user or the Debian package, and checks what lands where:
#   cmake -DBUILD_DIR=<build> -DPREFIX=<scratch> -DCOMPRESSED=<ON|OFF> -P install_layout.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

set(programs zelkomp bahnkonv lagekor velka pakker zelplan)
set(expected share/doc/zelkora/README.md share/doc/zelkora/LICENSE
  share/doc/zelkora/copyright share/doc/zelkora/examples/SAT.DAT
  share/doc/zelkora/examples/AO-13.SAT)
foreach(format funk.dat sat.dat zelkora-datensatz)
  if(COMPRESSED)
    list(APPEND expected share/man/man5/${format}.5.gz)
  else()
    list(APPEND expected share/man/man5/${format}.5)
  endif()
endforeach()
foreach(program ${programs})
  list(APPEND expected bin/${program})
  if(COMPRESSED)
    list(APPEND expected share/man/man1/${program}.1.gz)
  else()
    list(APPEND expected share/man/man1/${program}.1)
  endif()
endforeach()
set(missing "")
foreach(file ${expected})
  if(NOT EXISTS ${PREFIX}/${file})
    list(APPEND missing ${file})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not installed: ${missing}")
endif()

# The example files are files the tracker loads: its listing names the set.
set(run ${PREFIX}/run)
file(MAKE_DIRECTORY ${run})
file(COPY ${PREFIX}/share/doc/zelkora/examples/SAT.DAT ${PREFIX}/share/doc/zelkora/examples/AO-13.SAT
  DESTINATION ${run})
execute_process(COMMAND ${PREFIX}/bin/zelkomp WORKING_DIRECTORY ${run}
  RESULT_VARIABLE status OUTPUT_VARIABLE listing)
if(NOT status EQUAL 0 OR NOT listing MATCHES "\nSatellit 1 ist AO-13\n\nSyntax")
  message(FATAL_ERROR "the installed examples do not load (status ${status}):\n${listing}")
endif()
file(REMOVE_RECURSE ${PREFIX})
