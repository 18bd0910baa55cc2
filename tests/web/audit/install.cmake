# Installs the page's audit (Lighthouse, pinned by package.json and package-lock.json beside
# this file) into DEST with the machine's npm (Debian's npm and Node.js), from the npm
# registry; nothing is done when DEST already holds this lock's install.
#   cmake -DDEST=build-web/tests/web/audit -P tests/web/audit/install.cmake
find_program(NPM npm)
if(NOT NPM)
  message(FATAL_ERROR "the page's audit needs npm (Debian's package npm, in install-deps.sh's test group)")
endif()
file(MAKE_DIRECTORY ${DEST})
file(SHA256 ${CMAKE_CURRENT_LIST_DIR}/package-lock.json lock)
set(stamp ${DEST}/node_modules/.nedor-installed)
if(EXISTS ${stamp})
  file(READ ${stamp} installed)
  if(installed STREQUAL lock)
    message(STATUS "the page's audit is installed in ${DEST}")
    return()
  endif()
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/package.json ${DEST}/package.json COPYONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package-lock.json ${DEST}/package-lock.json COPYONLY)
execute_process(COMMAND ${NPM} ci --no-audit --no-fund --loglevel=error WORKING_DIRECTORY ${DEST}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "npm ci could not install the page's audit into ${DEST}")
endif()
file(WRITE ${stamp} ${lock})
message(STATUS "the page's audit installed in ${DEST}")
