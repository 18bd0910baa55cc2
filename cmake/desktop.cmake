# The desktop build (every build but the web's, NEDOR_DISPLAY): the OpenGL backend, the
# window and input service on GLFW and the program that brings them and the game
# together, the executable `nedor`, beside the same stack (CMakeLists.txt) and its
# helpers (src/desktop/helpers, built in every build for the headless tests).
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED)
find_package(GLEW REQUIRED)
find_package(glfw3 3.3 REQUIRED)
find_package(X11 REQUIRED)
if(NOT TARGET X11::Xrender)
  message(FATAL_ERROR "the X Rendering Extension's library and headers are missing (Debian's libxrender-dev)")
endif()

# Beside the stack: the OpenGL backend and the window and input service.
nedor_layer(desktop/opengl SOURCES
  src/desktop/opengl/gl_backend.cpp src/desktop/opengl/gl_presenter.cpp src/desktop/opengl/gl_setup.cpp
  src/desktop/opengl/gl_state.cpp src/desktop/opengl/scaled_drawing.cpp)
target_link_libraries(nedor_desktop_opengl PUBLIC GLEW::GLEW OpenGL::GL)

nedor_layer(desktop/window SOURCES src/desktop/window/destroy_watch.cpp src/desktop/window/display_scaling.cpp
  src/desktop/window/window.cpp)
target_link_libraries(nedor_desktop_window PRIVATE glfw GLEW::GLEW OpenGL::GL X11::X11 X11::Xrender)

# The program brings the game, the OpenGL backend and the window together.
nedor_layer(desktop/program SOURCES src/desktop/program/fatal_signal.cpp src/desktop/program/program.cpp
  src/desktop/program/standard_streams.cpp src/desktop/program/start_watch.cpp)
target_link_libraries(nedor_desktop_program PUBLIC nedor_version)
add_executable(nedor src/desktop/program/main.cpp)
target_link_libraries(nedor PRIVATE nedor_desktop_program)
