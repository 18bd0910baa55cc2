# `cmake --install` of the web build gives the static site, ready to copy to a web host:
# the page with its style and loader, the program and its WebAssembly, the one-file game,
# the manifest with its icons and the service worker, nothing else, each the file the
# build made.
#   cmake -DBUILD=<web build> -DPREFIX=<empty folder> -P check_web_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${out}")
endif()
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
set(expected icons/nedor-192.png icons/nedor-32.png icons/nedor-512.png icons/nedor-maskable-192.png
    icons/nedor-maskable-512.png icons/nedor-touch-180.png index.html loader.js manifest.webmanifest nedor.css nedor.html nedor.js nedor.wasm
    service-worker.js)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed ${installed}, not ${expected}")
endif()
foreach(name IN LISTS expected)
  file(SHA256 ${PREFIX}/${name} got)
  file(SHA256 ${BUILD}/site/${name} built)
  if(NOT got STREQUAL built)
    message(FATAL_ERROR "the installed ${name} is not the file the build made")
  endif()
endforeach()
file(READ ${PREFIX}/index.html page)
if(NOT page MATCHES "\"name\": \"nedor.js\"" OR NOT page MATCHES "\"name\": \"nedor.wasm\""
   OR NOT page MATCHES "<script src=\"loader.js\\?v=[0-9a-f]+\">"
   OR NOT page MATCHES "<link rel=\"stylesheet\" href=\"nedor.css\\?v=[0-9a-f]+\">")
  message(FATAL_ERROR "the installed page does not load its loader, its style, nedor.js and nedor.wasm")
endif()
message(STATUS "installed the site: ${installed}")
