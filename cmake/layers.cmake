# The layers of the code. Each is a folder of src/ and one static library, and sees (may
# include the headers of, and links) only itself and the layers listed with it. The stack
# reads bottom-up, each layer seeing those below it:
#   values  vec2d, color, the geometry constants and the shared colours
#   base    ordered list, block pool, random source, a frame's input and the presses
#           waiting for a step, the FNV hash, decimal text, embedded data, PNG decoding,
#           raw pixels and mipmap levels
#   draw    the drawing interface, light quads, meter shapes, glyph text, the recording,
#           null and batching backends, the picture keeper, a run's state changes
#   tiles   the tile and the board it works on, the palette
#   game    game state, the frame, the rules, pop-ups, HUD, game over, title screen, the
#           state hash, replay, the still watch, the game driver and the headless game
# Beside the stack stand the front ends' helpers (front: frame and step pacing, the
# window's fit, the canvas's backing store and frame budget, the heap policy, the fatal
# signal's line), which see values and base alone, the OpenGL backend (set-up, shader,
# presenter) and the GLFW window; only the program, the executables and the OpenGL tests
# bring them together.
# Read by CMakeLists.txt (the libraries, their links and include folders) and by
# cmake/check_layers.cmake (the check of every #include).
set(NEDOR_LAYERS values base front draw tiles game opengl window program webgl web)

set(NEDOR_SEES_values values)
set(NEDOR_SEES_base values base)
set(NEDOR_SEES_front values base front)
set(NEDOR_SEES_draw values base draw)
set(NEDOR_SEES_tiles values base draw tiles)
set(NEDOR_SEES_game values base draw tiles game)
set(NEDOR_SEES_opengl values base draw opengl)
set(NEDOR_SEES_window values base front window)
set(NEDOR_SEES_program values base front draw tiles game opengl window program)
# The browser's beside the desktop's: the WebGL 2 presenter and the web program (the web
# build only).
set(NEDOR_SEES_webgl values base draw webgl)
set(NEDOR_SEES_web values base front draw tiles game webgl web)

# Graphics and window system headers, by the folder they stand in: GL (GL/, GLES*/, KHR/),
# GLFW (GLFW/), EGL (EGL/), X11 (X11/), Emscripten (emscripten.h, emscripten/). Nothing
# below the backends includes one.
set(NEDOR_GRAPHICS_opengl GL)
set(NEDOR_GRAPHICS_window GL GLFW X11)
set(NEDOR_GRAPHICS_webgl GL)
set(NEDOR_GRAPHICS_web GL Emscripten)

# Folders outside src/ held to the same rules: the headless test tiers and the glyph
# strip tool see the stack and no backend; the icon tool draws tiles with the OpenGL
# backend in an EGL context and needs no game. (The OpenGL tests and the benchmarks may
# use everything.)
set(NEDOR_USERS tests/rules tests/alloc tests/scenes tests/soak tools/glyph_strip tools/glyph_mipmaps tools/icon
                tools/asset_pixels)
set(NEDOR_SEES_tests/rules values base front draw tiles game)
set(NEDOR_SEES_tests/alloc values base draw tiles game)
set(NEDOR_SEES_tests/soak values base draw tiles game)
set(NEDOR_SEES_tests/scenes values base draw tiles game)
set(NEDOR_SEES_tools/glyph_strip values base draw)
set(NEDOR_SEES_tools/asset_pixels values base)
set(NEDOR_SEES_tools/icon values base draw tiles opengl)
set(NEDOR_GRAPHICS_tools/icon GL EGL)
set(NEDOR_SEES_tools/glyph_mipmaps values base draw opengl)
set(NEDOR_GRAPHICS_tools/glyph_mipmaps GL EGL)
