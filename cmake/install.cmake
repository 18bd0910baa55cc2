# Install rules: the game with its menu entry, icons, AppStream metainfo and manual page,
# in the standard directories under any prefix, and the Debian package made from them
# (cmake/package.cmake). Works with `cmake --install <build> --prefix <dir>` and with
# DESTDIR staging; tests/install/check_install.py checks both and the package.
#
#   <prefix>/games/nedor                                    (NEDOR_INSTALL_GAMESDIR)
#   <prefix>/share/applications/org.nedor.Nedor.desktop
#   <prefix>/share/icons/hicolor/<n>x<n>/apps/org.nedor.Nedor.png, n = 16 ... 256
#   <prefix>/share/metainfo/org.nedor.Nedor.metainfo.xml
#   <prefix>/share/man/man6/nedor.6.gz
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
  set(NEDOR_WM_CLASS \"nedOr v${PROJECT_VERSION}\")
  include(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/desktop_entry.cmake\")
")
install(FILES ${NEDOR_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

foreach(size ${NEDOR_ICON_SIZES})
  install(FILES assets/icons/${size}x${size}/${NEDOR_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

install(FILES data/${NEDOR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page, compressed as Debian ships manual pages (man reads it either way).
find_program(NEDOR_GZIP gzip REQUIRED)
set(NEDOR_MANUAL ${CMAKE_CURRENT_BINARY_DIR}/data/nedor.6)
add_custom_command(
  OUTPUT ${NEDOR_MANUAL}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/data/nedor.6 ${NEDOR_MANUAL}
  COMMAND ${NEDOR_GZIP} -9 -n -f ${NEDOR_MANUAL}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/nedor.6
  COMMENT "Compressing the manual page")
add_custom_target(nedor_manual ALL DEPENDS ${NEDOR_MANUAL}.gz)
install(FILES ${NEDOR_MANUAL}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)

# The checks of the installed files and of the package (label install): they install
# into folders of their own, validate what landed there, start the installed game in
# the X server named by DISPLAY and build the package.
if(BUILD_TESTING)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME install_check
           COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/tests/install/check_install.py
                   --build-dir ${CMAKE_BINARY_DIR} --source-dir ${CMAKE_CURRENT_SOURCE_DIR}
                   --cmake ${CMAKE_COMMAND} --cpack ${CMAKE_CPACK_COMMAND}
                   --version ${PROJECT_VERSION})
  set_tests_properties(install_check PROPERTIES LABELS install TIMEOUT 600)
endif()
