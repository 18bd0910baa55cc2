# The web build (the `web` preset, Debian's emscripten): the WebGL 2 presenter and the web
# program beside the same stack, and the static site in build-web/site (the target
# nedor_site): the page index.html with its style and loader (nedor.css, loader.js) and
# nedor.js and nedor.wasm, the one-file game nedor.html, the web app manifest with its
# icons and the service worker
# (cmake/web_site.py). `cmake --install build-web --prefix DIR` copies the site to DIR.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
nedor_layer(web/webgl SOURCES src/web/webgl/webgl_presenter.cpp)

set(NEDOR_SITE ${CMAKE_BINARY_DIR}/site)

# Flags of the programs that run on a page (the game, the picture comparison's): WebGL 2
# only, memory that may grow, the page's text read from the program.
set(NEDOR_WEB_LINK_OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString)
# Flags of the program the site ships, beside those: the smaller of Emscripten's allocators
# (the game allocates at its start and hardly ever after; bench/web_builds.py played the
# game with each, side by side, and this one is no slower).
set(NEDOR_SHIPPED_LINK_OPTIONS ${NEDOR_WEB_LINK_OPTIONS} -sMALLOC=emmalloc)
# Flags of the programs the tests run under Node.js (the soak's replay, the probes),
# compiled synchronously: Node.js has a fetch of its own that cannot read files.
set(NEDOR_NODE_LINK_OPTIONS -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
    -sWASM_ASYNC_COMPILATION=0)

nedor_layer(web/program SOURCES src/web/program/web_program.cpp)
# The tests' hooks are called by no code of the game: as the executable's own sources they
# are linked in all the same.
add_executable(nedor src/web/program/main.cpp src/web/program/page_hooks.cpp)
target_link_libraries(nedor PRIVATE nedor_web_program)
set_target_properties(nedor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${NEDOR_SITE})
# What the program asks of the page (its events, the line, the first frame's notice) as a
# JavaScript library; the page itself hands the program its WebAssembly.
set(page_library ${CMAKE_SOURCE_DIR}/src/web/page/page.js)
target_link_options(nedor PRIVATE ${NEDOR_SHIPPED_LINK_OPTIONS} --js-library ${page_library})
set_property(TARGET nedor APPEND PROPERTY LINK_DEPENDS ${page_library})

# The same link with its functions' names written beside it (makeup/nedor.js.symbols),
# for bench/wasm_makeup.py: what each piece of the shipped WebAssembly weighs. Built on
# demand only (scripts/perf.sh wasm).
add_executable(nedor_wasm_names EXCLUDE_FROM_ALL src/web/program/main.cpp src/web/program/page_hooks.cpp)
target_link_libraries(nedor_wasm_names PRIVATE nedor_web_program)
set_target_properties(nedor_wasm_names PROPERTIES OUTPUT_NAME nedor RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/makeup)
target_link_options(nedor_wasm_names PRIVATE ${NEDOR_SHIPPED_LINK_OPTIONS} --js-library ${page_library} --emit-symbol-map)

# The site around the program. The page's title is the window caption (NEDOR_CAPTION, from
# the project's version).
set(site_templates ${CMAKE_SOURCE_DIR}/src/web/page/index.html.in ${CMAKE_SOURCE_DIR}/src/web/page/service-worker.js.in
    ${CMAKE_SOURCE_DIR}/src/web/page/manifest.webmanifest.in ${CMAKE_SOURCE_DIR}/src/web/page/loader.js
    ${CMAKE_SOURCE_DIR}/src/web/page/sha256_hex.js ${CMAKE_SOURCE_DIR}/src/web/page/nedor.css.in)
# The web icons are the files the icon tool drew into assets/icons/web, each optimised
# without loss by Debian's zopflipng into build-web/icons: the same picture in fewer bytes
# (it may choose another colour type, and the colour of fully transparent pixels, which
# shows nowhere). One command an icon, run again only when its icon changes; zopflipng
# keeps an output it finds already there and smaller, so the old one goes first. The site
# build reads their names, and the sky's colour from the game's constants.
find_program(NEDOR_ZOPFLIPNG zopflipng REQUIRED)
file(GLOB icon_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/icons/web/*.png)
set(optimised_icons_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_outputs)
set(optimised_icons)
foreach(icon IN LISTS icon_sources)
  get_filename_component(name ${icon} NAME)
  list(APPEND icon_outputs ${NEDOR_SITE}/icons/${name})
  list(APPEND optimised_icons ${optimised_icons_dir}/${name})
  add_custom_command(
    OUTPUT ${optimised_icons_dir}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${optimised_icons_dir}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${optimised_icons_dir}/${name}
    COMMAND ${NEDOR_ZOPFLIPNG} -y ${icon} ${optimised_icons_dir}/${name}
    DEPENDS ${icon}
    COMMENT "Optimising the web icon ${name}"
    VERBATIM)
endforeach()
set(constants ${CMAKE_SOURCE_DIR}/src/values/constants.h)
set(NEDOR_SITE_PAGES ${NEDOR_SITE}/index.html ${NEDOR_SITE}/nedor.html ${NEDOR_SITE}/manifest.webmanifest
    ${NEDOR_SITE}/service-worker.js ${NEDOR_SITE}/nedor.css ${NEDOR_SITE}/loader.js)
add_custom_command(
  OUTPUT ${NEDOR_SITE_PAGES} ${icon_outputs}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/web_site.py --site ${NEDOR_SITE}
          --templates ${CMAKE_SOURCE_DIR}/src/web/page --icons ${optimised_icons_dir}
          --constants ${constants} --caption ${NEDOR_CAPTION} --version ${PROJECT_VERSION}
  DEPENDS nedor ${CMAKE_SOURCE_DIR}/cmake/web_site.py ${site_templates} ${optimised_icons} ${constants}
  COMMENT "Making the site: the page, its style and loader, the one-file game, the manifest and the service worker"
  VERBATIM)
add_custom_target(nedor_site ALL DEPENDS ${NEDOR_SITE_PAGES} ${icon_outputs})

install(DIRECTORY ${NEDOR_SITE}/ DESTINATION . FILES_MATCHING PATTERN "index.html" PATTERN "nedor.html"
        PATTERN "nedor.js" PATTERN "nedor.wasm" PATTERN "manifest.webmanifest" PATTERN "service-worker.js"
        PATTERN "nedor.css" PATTERN "loader.js" PATTERN "*.png")
