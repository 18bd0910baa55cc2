# Install rules: the game with its menu entry, icons, AppStream metainfo, manual page,
# copyright file and changelog, in the standard directories under any prefix, and the
# Debian package made from them (cmake/package.cmake). Works with `cmake --install <build> --prefix <dir>` and with
# DESTDIR staging; tests/install/check_install.py checks both and the package.
#
#   <prefix>/games/nedor                                    (NEDOR_INSTALL_GAMESDIR)
#   <prefix>/share/applications/org.nedor.Nedor.desktop
#   <prefix>/share/icons/hicolor/<n>x<n>/apps/org.nedor.Nedor.png, n = 16 ... 256
#   <prefix>/share/metainfo/org.nedor.Nedor.metainfo.xml
#   <prefix>/share/man/man6/nedor.6.gz
#   <prefix>/share/doc/nedor/copyright                      (Debian's copyright format 1.0)
#   <prefix>/share/doc/nedor/changelog.gz
# The metainfo's release, the manual page and the changelog carry the project's version.
if(NOT TARGET nedor OR EMSCRIPTEN)  # the web build installs its site (cmake/web.cmake)
  return()
endif()

include(GNUInstallDirs)

set(NEDOR_APP_ID org.nedor.Nedor)
set(NEDOR_ICON_SIZES 16 24 32 48 64 128 256)
# Games go to games/ under the prefix, as Debian puts them in /usr/games; a packager for
# a system that keeps games with the other programs sets this to bin.
set(NEDOR_INSTALL_GAMESDIR games CACHE STRING "Folder of the game's executable, relative to the install prefix")

install(TARGETS nedor RUNTIME DESTINATION ${NEDOR_INSTALL_GAMESDIR})

# The menu entry starts the game by its full path: a games folder is not on the PATH
# every desktop session starts programs with. The path is known only when installing
# (--prefix may differ from the prefix configured), so the entry is written then, into
# the build tree (cmake/desktop_entry.cmake), and installed from there. Its
# StartupWMClass is the window's class, which the window library takes from the caption.
set(NEDOR_DESKTOP_FILE ${CMAKE_CURRENT_BINARY_DIR}/data/${NEDOR_APP_ID}.desktop)
install(CODE "
  set(NEDOR_DESKTOP_TEMPLATE \"${CMAKE_CURRENT_SOURCE_DIR}/data/${NEDOR_APP_ID}.desktop.in\")
  set(NEDOR_DESKTOP_FILE \"${NEDOR_DESKTOP_FILE}\")
  set(NEDOR_INSTALL_GAMESDIR \"${NEDOR_INSTALL_GAMESDIR}\")
  set(NEDOR_WM_CLASS \"${NEDOR_CAPTION}\")
  include(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/desktop_entry.cmake\")
")
install(FILES ${NEDOR_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

foreach(size ${NEDOR_ICON_SIZES})
  install(FILES assets/icons/${size}x${size}/${NEDOR_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

configure_file(data/${NEDOR_APP_ID}.metainfo.xml.in data/${NEDOR_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/data/${NEDOR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The maintainer of the Debian package, who also signs its changelog. It is whoever
# builds the package: the default names nobody, at a domain that can never exist
# (.invalid), and says that a packager sets it.
set(NEDOR_PACKAGE_MAINTAINER "NEDOR_PACKAGE_MAINTAINER not set <nedor-packager@unset.invalid>"
    CACHE STRING "Maintainer of the Debian package and signer of its changelog: Name <address>")

# The manual page and the changelog, compressed as Debian ships them (gzip -9, no name
# or time stamp in the header; man reads the page either way).
find_program(NEDOR_GZIP gzip REQUIRED)
configure_file(data/nedor.6.in data/nedor.6 @ONLY)
configure_file(data/changelog.in data/changelog @ONLY)
set(NEDOR_COMPRESSED "")
foreach(name nedor.6 changelog)
  set(plain ${CMAKE_CURRENT_BINARY_DIR}/data/${name})
  add_custom_command(
    OUTPUT ${plain}.gz
    COMMAND ${NEDOR_GZIP} -9 -n -k -f ${plain}
    DEPENDS ${plain}
    COMMENT "Compressing ${name}")
  list(APPEND NEDOR_COMPRESSED ${plain}.gz)
endforeach()
add_custom_target(nedor_compressed_documents ALL DEPENDS ${NEDOR_COMPRESSED})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/data/nedor.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/data/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The copyright file, in Debian's machine-readable format: data/copyright.in with the
# full texts of LICENSE (nedOr's, MIT) and assets/OFL.txt (the glyph strip's, OFL 1.1),
# and the holder named in LICENSE. nedor_copyright_field writes a text as the format
# writes a field's continuation lines: each line indented by one space, an empty line
# as " .".
function(nedor_copyright_field file out)
  file(READ ${file} text)
  string(REGEX REPLACE "\n+$" "" text "${text}")
  set(before "")
  while(NOT text STREQUAL before)
    set(before "${text}")
    string(REPLACE "\n\n" "\n.\n" text "${text}")
  endwhile()
  string(REPLACE "\n" "\n " text " ${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
nedor_copyright_field(${CMAKE_CURRENT_SOURCE_DIR}/LICENSE NEDOR_MIT_TEXT)
nedor_copyright_field(${CMAKE_CURRENT_SOURCE_DIR}/assets/OFL.txt NEDOR_OFL_TEXT)
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "LICENSE names no holder in a line \"Copyright (c) <year> <holder>\"")
endif()
set(NEDOR_COPYRIGHT "${CMAKE_MATCH_1}")
configure_file(data/copyright.in data/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/assets/OFL.txt)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/data/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)

# The checks of the installed files and of the package (label install): they install
# into folders of their own, validate what landed there, start the installed game in
# the X server named by DISPLAY and build the package.
if(BUILD_TESTING)
  # On Debian's own python3, whose python3-debian reads the copyright file and the
  # changelog as Debian does (a python3 earlier on the PATH may lack it).
  find_program(NEDOR_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  add_test(NAME install_check
           COMMAND ${NEDOR_OWN_DISPLAY} ${NEDOR_DEBIAN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/check_install.py
                   --build-dir ${CMAKE_BINARY_DIR} --source-dir ${CMAKE_CURRENT_SOURCE_DIR}
                   --cmake ${CMAKE_COMMAND} --cpack ${CMAKE_CPACK_COMMAND}
                   --version ${PROJECT_VERSION})
  set_tests_properties(install_check PROPERTIES LABELS install TIMEOUT 600)
  # The same executable and package from a copy of the source in a folder of another length,
  # built in a folder of another name inside it and in one outside it; and a build that is
  # stale said to be so.
  add_test(NAME install_same_bytes
           COMMAND ${NEDOR_DEBIAN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/check_same_bytes.py desktop
                   --source ${CMAKE_CURRENT_SOURCE_DIR} --build ${CMAKE_BINARY_DIR} --cpack ${CMAKE_CPACK_COMMAND})
  add_test(NAME install_same_bytes_says_stale
           COMMAND ${NEDOR_DEBIAN_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/same_bytes_stale_test.py)
  set_tests_properties(install_same_bytes PROPERTIES LABELS install TIMEOUT 900)
  set_tests_properties(install_same_bytes_says_stale PROPERTIES LABELS install TIMEOUT 120)
endif()
