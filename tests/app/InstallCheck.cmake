# Installs the build into a scratch prefix and runs the installed program:
# cmake -DBUILD_DIR=... -DPREFIX=... -P InstallCheck.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${installed})")
endif()
if(NOT EXISTS "${PREFIX}/bin/kestrum")
  message(FATAL_ERROR "the program was not installed in ${PREFIX}/bin")
endif()
if(NOT EXISTS "${PREFIX}/share/doc/Kestrum/manual.md")
  message(FATAL_ERROR "the manual was not installed in ${PREFIX}/share/doc/Kestrum")
endif()
execute_process(COMMAND "${PREFIX}/bin/kestrum" --version OUTPUT_VARIABLE version
                RESULT_VARIABLE ran)
if(NOT ran EQUAL 0 OR NOT version MATCHES "^Kestrum [0-9]+\\.[0-9]+\\.[0-9]+\n$")
  message(FATAL_ERROR "the installed program answered --version with ${ran}: ${version}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
