# The web build (the `web` preset, Debian's emscripten): the WebGL 2 presenter and the web
# program beside the same stack, and the static site in build-web/site: index.html,
# nedor.js and nedor.wasm, nothing else needed at run time. `cmake --install build-web
# --prefix DIR` copies the site to DIR.
nedor_layer(webgl SOURCES src/webgl/webgl_presenter.cpp)

set(NEDOR_SITE ${CMAKE_BINARY_DIR}/site)
# The page's title is the window caption (NEDOR_CAPTION, from the project's version).
configure_file(src/web/index.html.in ${NEDOR_SITE}/index.html @ONLY)

# Flags of the programs that run on a page (the game, the picture comparison's): WebGL 2
# only, memory that may grow, the page's text read from the program.
set(NEDOR_WEB_LINK_OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString)
# Flags of the programs the tests run under Node.js (the soak's replay, the probes),
# compiled synchronously: Node.js has a fetch of its own that cannot read files.
set(NEDOR_NODE_LINK_OPTIONS -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
    -sWASM_ASYNC_COMPILATION=0)

nedor_layer(web SOURCES src/web/web_program.cpp)
add_executable(nedor src/web/main.cpp)
target_link_libraries(nedor PRIVATE nedor_web)
set_target_properties(nedor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${NEDOR_SITE})
target_link_options(nedor PRIVATE ${NEDOR_WEB_LINK_OPTIONS})

install(DIRECTORY ${NEDOR_SITE}/ DESTINATION . FILES_MATCHING PATTERN "index.html" PATTERN "nedor.js"
        PATTERN "nedor.wasm")
