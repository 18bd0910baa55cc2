# What the stack needs in the web build.
#
# The embedded assets: the glyph strip and its mipmap levels as raw pixels, decoded at
# build time by a native program (tools/asset_pixels) with the desktop's own libpng
# decoding, so the WebAssembly carries no PNG decoder. Sets NEDOR_EMBEDDED_ASSETS.
#
# The random source's generator: Debian's header-only PCG (libpcg-cpp-dev), seen through a
# folder of its own headers, since the system's include folder holds the host's C library.
set(NEDOR_WEB_SYSTEM_INCLUDES ${CMAKE_BINARY_DIR}/system-headers)
file(MAKE_DIRECTORY ${NEDOR_WEB_SYSTEM_INCLUDES})
foreach(header pcg_random.hpp pcg_extras.hpp pcg_uint128.hpp)
  if(NOT EXISTS /usr/include/${header})
    message(FATAL_ERROR "/usr/include/${header} is missing: install libpcg-cpp-dev")
  endif()
  file(CREATE_LINK /usr/include/${header} ${NEDOR_WEB_SYSTEM_INCLUDES}/${header} SYMBOLIC)
endforeach()
include_directories(SYSTEM ${NEDOR_WEB_SYSTEM_INCLUDES})

include(ExternalProject)
set(native ${CMAKE_BINARY_DIR}/native-tools)
ExternalProject_Add(nedor_asset_pixels_native
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/asset_pixels
  BINARY_DIR ${native}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS TRUE
  BUILD_BYPRODUCTS ${native}/nedor_asset_pixels)
set(NEDOR_EMBEDDED_ASSETS "")
foreach(name drufe drufe_mipmaps)
  set(raw ${CMAKE_BINARY_DIR}/generated/${name}.rgba)
  add_custom_command(
    OUTPUT ${raw}
    COMMAND ${native}/nedor_asset_pixels ${CMAKE_SOURCE_DIR}/assets/${name}.png ${raw}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/${name}.png nedor_asset_pixels_native
    COMMENT "Decoding ${name}.png"
    VERBATIM)
  list(APPEND NEDOR_EMBEDDED_ASSETS ${raw})
endforeach()
