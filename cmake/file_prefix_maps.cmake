# The same bytes from any folder: the paths the compilers record (debug information, the
# compile folder, __FILE__) are written as they would be from any other clone and build
# folder: a file of the source as its path in the source (src/game/frame.cpp), anything of
# the build folder, the compile folder itself included, under "build", whatever the build
# folder is called and wherever it lies, inside the source or outside it.
#
# Both compilers map a path by a string prefix, the longest map that matches winning when
# the maps are given shortest first (GCC takes the last that matches, clang the greatest).
# The build folder is mapped without a trailing "/", since the compile folder is the build
# folder itself; a folder beside it whose name begins with the build folder's (bench/
# beside a build folder b/) would then match too, so each such folder gets a map of its own
# that keeps its path as it would be otherwise.
function(nedor_file_prefix_maps)
  set(source ${CMAKE_SOURCE_DIR})
  set(build ${CMAKE_BINARY_DIR})
  set(maps "${source}/=" "${build}=build")
  get_filename_component(parent ${build} DIRECTORY)
  get_filename_component(name ${build} NAME)
  file(GLOB beside LIST_DIRECTORIES true "${parent}/${name}?*")
  foreach(path IN LISTS beside)
    cmake_path(IS_PREFIX source "${path}" NORMALIZE in_source)
    if(in_source AND NOT path STREQUAL source)
      file(RELATIVE_PATH kept ${source} ${path})
    else()
      set(kept ${path})
    endif()
    list(APPEND maps "${path}=${kept}")
  endforeach()
  # Shortest first: each map behind the length of its folder, sorted, the length taken off.
  set(sorted "")
  foreach(map IN LISTS maps)
    string(FIND "${map}" "=" at REVERSE)
    math(EXPR key "100000 + ${at}")
    list(APPEND sorted "${key}|${map}")
  endforeach()
  list(SORT sorted COMPARE NATURAL)
  foreach(entry IN LISTS sorted)
    string(REGEX REPLACE "^[0-9]+\\|" "" map "${entry}")
    add_compile_options("-ffile-prefix-map=${map}")
  endforeach()
endfunction()
nedor_file_prefix_maps()
