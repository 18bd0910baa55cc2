# `cmake --install` of the web build gives the static site, ready to copy to a web host:
# index.html, nedor.js and nedor.wasm, nothing else, and the page loads the other two.
#   cmake -DBUILD=<web build> -DPREFIX=<empty folder> -P check_web_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${out}")
endif()
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
if(NOT installed STREQUAL "index.html;nedor.js;nedor.wasm")
  message(FATAL_ERROR "installed ${installed}, not index.html, nedor.js and nedor.wasm")
endif()
file(READ ${PREFIX}/index.html page)
if(NOT page MATCHES "src=\"nedor.js\"")
  message(FATAL_ERROR "the installed page does not load nedor.js")
endif()
file(READ ${PREFIX}/nedor.js script)
if(NOT script MATCHES "nedor.wasm")
  message(FATAL_ERROR "the installed nedor.js does not load nedor.wasm")
endif()
message(STATUS "installed the site: ${installed}")
