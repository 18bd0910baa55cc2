# What the stack needs in the web build.
#
# The embedded assets: the glyph strip and its mipmap levels as their coverage, one byte a
# pixel (base/glyph_coverage.h), decoded at build time by a native program
# (tools/asset_pixels) with the desktop's own libpng decoding, so the WebAssembly carries
# no PNG decoder and no white. Sets NEDOR_EMBEDDED_ASSETS.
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
set(coverage ${CMAKE_BINARY_DIR}/generated/drufe.coverage)
add_custom_command(
  OUTPUT ${coverage}
  COMMAND ${native}/nedor_asset_pixels ${CMAKE_SOURCE_DIR}/assets/drufe.png ${CMAKE_SOURCE_DIR}/assets/drufe_mipmaps.png
          ${coverage}
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/drufe.png ${CMAKE_SOURCE_DIR}/assets/drufe_mipmaps.png nedor_asset_pixels_native
  COMMENT "The glyph strip's coverage from drufe.png and drufe_mipmaps.png"
  VERBATIM)
set(NEDOR_EMBEDDED_ASSETS ${coverage})
