# The layers of the code (docs/layout.md describes them). Each is a folder of src/ and one
# static library, and sees (may include the headers of, and links) only itself and the
# layers listed with it. A layer's name is its folder under src/; a header is included by
# that path, as in "desktop/opengl/gl_setup.h". The stack reads bottom-up, each layer seeing
# those below it: values, base, draw, tiles, game. Each front end is one home on top of the
# stack, its layers in subfolders: its platform-free helpers (the headless tests check
# them), its backend and its program.
# Read by CMakeLists.txt (the libraries, their links and include folders) and by
# cmake/check_layers.cmake (the check of every #include).
set(NEDOR_LAYERS values base draw tiles game desktop/helpers desktop/opengl desktop/window desktop/program
                 web/helpers web/webgl web/program)

set(NEDOR_SEES_values values)
set(NEDOR_SEES_base values base)
set(NEDOR_SEES_draw values base draw)
set(NEDOR_SEES_tiles values base draw tiles)
set(NEDOR_SEES_game values base draw tiles game)
# The desktop: frame pacing, the heap policy, the fatal signal's line, the window's
# arithmetic and the drawing size; the OpenGL backend (set-up, shader, presenter, the
# smaller drawing scaled to the window); the GLFW window; the program that brings them and
# the game together.
set(NEDOR_SEES_desktop/helpers values base desktop/helpers)
set(NEDOR_SEES_desktop/opengl values base draw desktop/helpers desktop/opengl)
set(NEDOR_SEES_desktop/window values base desktop/helpers desktop/window)
set(NEDOR_SEES_desktop/program values base draw tiles game desktop/helpers desktop/opengl desktop/window
                               desktop/program)
# The browser (the web build only): step pacing, the canvas's backing store and frame
# budget; the WebGL 2 presenter; the web program. The page, its loader, style, worker and
# manifest stand in src/web/page/.
set(NEDOR_SEES_web/helpers values base web/helpers)
set(NEDOR_SEES_web/webgl values base draw web/webgl)
set(NEDOR_SEES_web/program values base draw tiles game web/helpers web/webgl web/program)

# Graphics and window system headers, by the folder they stand in: GL (GL/, GLES*/, KHR/),
# GLFW (GLFW/), EGL (EGL/), X11 (X11/), Emscripten (emscripten.h, emscripten/). Nothing
# below the backends includes one.
set(NEDOR_GRAPHICS_desktop/opengl GL)
set(NEDOR_GRAPHICS_desktop/window GL GLFW X11)
set(NEDOR_GRAPHICS_web/webgl GL)
set(NEDOR_GRAPHICS_web/program GL Emscripten)

# Folders outside src/ held to the same rules: the headless test tiers and the glyph
# strip tool see the stack and no backend; the icon tool draws tiles with the OpenGL
# backend in an EGL context and needs no game. (The OpenGL tests and the benchmarks may
# use everything.)
set(NEDOR_USERS tests/rules tests/units tests/alloc tests/scenes tests/soak tools/glyph_strip tools/glyph_mipmaps tools/icon
                tools/asset_pixels)
set(NEDOR_SEES_tests/rules values base draw tiles game)
# (and both front ends' shader sources, which are text: desktop/opengl/shader_sources.h and
# web/webgl/webgl_shaders.h)
set(NEDOR_SEES_tests/units values base draw tiles game desktop/helpers desktop/opengl web/helpers web/webgl)
set(NEDOR_SEES_tests/alloc values base draw tiles game)
set(NEDOR_SEES_tests/soak values base draw tiles game)
set(NEDOR_SEES_tests/scenes values base draw tiles game)
set(NEDOR_SEES_tools/glyph_strip values base draw)
set(NEDOR_SEES_tools/asset_pixels values base)
set(NEDOR_SEES_tools/icon values base draw tiles desktop/opengl)
set(NEDOR_GRAPHICS_tools/icon GL EGL)
set(NEDOR_SEES_tools/glyph_mipmaps values base draw desktop/opengl)
set(NEDOR_GRAPHICS_tools/glyph_mipmaps GL EGL)
