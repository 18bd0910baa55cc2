# The layer check catches what it is there for. A copy of the source tree passes it as it
# is; each case below plants one line (or one file) in a fresh copy, and the check must
# then fail and name the file and the reason.
#   cmake -DSOURCE=<source tree> -DWORK=<scratch folder> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED SOURCE OR NOT DEFINED WORK)
  message(FATAL_ERROR "usage: cmake -DSOURCE=<source tree> -DWORK=<scratch folder> -P check_layers_test.cmake")
endif()
set(checker ${SOURCE}/cmake/check_layers.cmake)

# name | file to plant in | line to append (a new file when the file does not exist) |
# what the failure must say
set(cases
  "upward include|src/tiles/tile_motion.cpp|#include \"game/game_state.h\"|src/tiles/tile_motion.cpp:[0-9]+: #include \"game/game_state.h\": a header of the game layer, and tiles sees only"
  "upward include in a header|src/draw/light_quads.h|#include \"tiles/tiles.h\"|src/draw/light_quads.h:[0-9]+: .*tiles layer, and draw sees only"
  "upward include in angle brackets|src/values/color.h|#include <base/ordered_list.h>|src/values/color.h:[0-9]+: .*base layer, and values sees only values"
  "backend from the stack|src/game/frame.cpp|#include \"desktop/opengl/gl_backend.h\"|src/game/frame.cpp:[0-9]+: .*desktop/opengl layer, and game sees only"
  "one backend from the other|src/desktop/opengl/gl_setup.cpp|#include \"desktop/window/window.h\"|src/desktop/opengl/gl_setup.cpp:[0-9]+: .*desktop/window layer, and desktop/opengl sees only"
  "OpenGL below the backends|src/draw/draw_batches.cpp|#include <GL/gl.h>|src/draw/draw_batches.cpp:[0-9]+: #include <GL/gl.h>: a header of GL, and draw stands below the backends"
  "GLFW in the game|src/game/hud.h|#include <GLFW/glfw3.h>|src/game/hud.h:[0-9]+: .*a header of GLFW, and game stands below the backends"
  "OpenGL ES 3 below the backends|src/draw/frame_draws.cpp|#include <GLES3/gl3.h>|src/draw/frame_draws.cpp:[0-9]+: #include <GLES3/gl3.h>: a header of GL, and draw stands below the backends"
  "OpenGL ES 2 in the game|src/game/hud.cpp|#include <GLES2/gl2.h>|src/game/hud.cpp:[0-9]+: #include <GLES2/gl2.h>: a header of GL, and game stands below the backends"
  "OpenGL ES 1 in the tiles|src/tiles/tiles.h|#include <GLES/gl.h>|src/tiles/tiles.h:[0-9]+: #include <GLES/gl.h>: a header of GL, and tiles stands below the backends"
  "the Khronos platform header in the values|src/values/vec2d.cpp|#include <KHR/khrplatform.h>|src/values/vec2d.cpp:[0-9]+: #include <KHR/khrplatform.h>: a header of GL, and values stands below the backends"
  "EGL in the base layer|src/base/raw_image.cpp|#include <EGL/egl.h>|src/base/raw_image.cpp:[0-9]+: #include <EGL/egl.h>: a header of EGL, and base stands below the backends"
  "EGL in the OpenGL backend|src/desktop/opengl/gl_state.cpp|#include <EGL/egl.h>|src/desktop/opengl/gl_state.cpp:[0-9]+: .*a header of EGL, and desktop/opengl may include GL headers only"
  "X11 in the WebGL presenter|src/web/webgl/webgl_presenter.h|#include <X11/Xlib.h>|src/web/webgl/webgl_presenter.h:[0-9]+: .*a header of X11, and web/webgl may include GL headers only"
  "X11 in the window's fit|src/desktop/helpers/window_fit.cpp|#include <X11/Xlib.h>|src/desktop/helpers/window_fit.cpp:[0-9]+: .*a header of X11, and desktop/helpers stands below the backends"
  "a front end's helper in the base layer|src/base/random_source.cpp|#include \"web/helpers/step_pacer.h\"|src/base/random_source.cpp:[0-9]+: .*web/helpers layer, and base sees only"
  "a front end's helper in the game|src/game/frame.cpp|#include \"desktop/helpers/frame_pacer.h\"|src/game/frame.cpp:[0-9]+: .*desktop/helpers layer, and game sees only"
  "GLFW in the OpenGL backend|src/desktop/opengl/gl_backend.cpp|#include <GLFW/glfw3.h>|src/desktop/opengl/gl_backend.cpp:[0-9]+: .*a header of GLFW, and desktop/opengl may include GL headers only"
  "OpenGL in the rules tests|tests/rules/board_fixture.h|#include <GL/glew.h>|tests/rules/board_fixture.h:[0-9]+: .*a header of GL, and tests/rules stands below the backends"
  "a backend in the headless scenes|tests/scenes/scenes.cpp|#include \"desktop/window/window.h\"|tests/scenes/scenes.cpp:[0-9]+: .*desktop/window layer, and tests/scenes sees only"
  "an include that names no layer|src/base/block_pool.cpp|#include \"ordered_list.h\"|src/base/block_pool.cpp:[0-9]+: .*names no layer"
  "an include around the layers|src/tiles/linking.cpp|#include \"../game/frame.h\"|src/tiles/linking.cpp:[0-9]+: .*names no layer"
  "Emscripten in the game|src/game/frame.cpp|#include <emscripten.h>|src/game/frame.cpp:[0-9]+: #include <emscripten.h>: a header of Emscripten, and game stands below the backends"
  "Emscripten's page events in the web's helpers|src/web/helpers/step_pacer.cpp|#include <emscripten/html5.h>|src/web/helpers/step_pacer.cpp:[0-9]+: .*a header of Emscripten, and web/helpers stands below the backends"
  "the page's events in the WebGL presenter|src/web/webgl/webgl_presenter.cpp|#include <emscripten/html5.h>|src/web/webgl/webgl_presenter.cpp:[0-9]+: .*a header of Emscripten, and web/webgl may include GL headers only"
  "the web program from the desktop's|src/desktop/program/program.cpp|#include \"web/program/web_program.h\"|src/desktop/program/program.cpp:[0-9]+: .*web/program layer, and desktop/program sees only"
  "the desktop's OpenGL in the web program|src/web/program/web_program.cpp|#include \"desktop/opengl/gl_setup.h\"|src/web/program/web_program.cpp:[0-9]+: .*desktop/opengl layer, and web/program sees only"
  "a file outside every layer|src/util/helpers.h|#pragma once|src/util/helpers.h: stands in no layer's folder"
  "a file in a home outside its layers|src/desktop/menu.cpp|#pragma once|src/desktop/menu.cpp: stands in no layer's folder"
  "one front end's helper in the other's|src/web/helpers/step_pacer.cpp|#include \"desktop/helpers/frame_pacer.h\"|src/web/helpers/step_pacer.cpp:[0-9]+: .*desktop/helpers layer, and web/helpers sees only"
  "the desktop's program in the OpenGL backend, in a home|src/desktop/opengl/gl_state.h|#include \"desktop/program/program.h\"|src/desktop/opengl/gl_state.h:[0-9]+: .*desktop/program layer, and desktop/opengl sees only"
)

function(copy_tree into)
  file(REMOVE_RECURSE ${into})
  file(MAKE_DIRECTORY ${into})
  foreach(folder src tests tools)
    file(COPY ${SOURCE}/${folder} DESTINATION ${into})
  endforeach()
endfunction()

function(run_check root rc_out text_out)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${checker}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${rc_out} ${rc} PARENT_SCOPE)
  set(${text_out} "${out}" PARENT_SCOPE)
endfunction()

set(failures "")

copy_tree(${WORK}/as_it_is)
run_check(${WORK}/as_it_is rc out)
if(NOT rc EQUAL 0)
  list(APPEND failures "the unchanged copy fails the check:\n${out}")
else()
  message(STATUS "passes: the tree as it is")
endif()

set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 file)
  list(GET fields 2 line)
  list(GET fields 3 expected)
  math(EXPR index "${index} + 1")
  set(copy ${WORK}/case_${index})
  copy_tree(${copy})
  if(EXISTS ${copy}/${file})
    file(APPEND ${copy}/${file} "${line}\n")
  else()
    get_filename_component(folder ${copy}/${file} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(WRITE ${copy}/${file} "${line}\n")
  endif()
  run_check(${copy} rc out)
  if(rc EQUAL 0)
    list(APPEND failures "${name}: the check passed with '${line}' in ${file}")
  elseif(NOT out MATCHES "${expected}")
    list(APPEND failures "${name}: the check failed, but did not say '${expected}':\n${out}")
  else()
    message(STATUS "fails as it should: ${name} ('${line}' in ${file})")
  endif()
  file(REMOVE_RECURSE ${copy})
endforeach()
file(REMOVE_RECURSE ${WORK}/as_it_is)

if(failures)
  string(REPLACE ";" "\n" listed "${failures}")
  message(FATAL_ERROR "${listed}")
endif()
