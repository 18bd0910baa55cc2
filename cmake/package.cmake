# The Debian package, made by CPack from the install rules:
#   cpack --config <build>/CPackConfig.cmake      (or: cd <build> && cpack -G DEB)
# gives nedor_<version>_<architecture>.deb. Its library dependencies are read from the
# executable by dpkg-shlibdeps (package dpkg-dev); it installs under /usr, the game in
# /usr/games, and needs no maintainer scripts: the menu and the icon theme pick up new
# files through the triggers of the packages that own their caches. Its copyright file
# and changelog are those of the install rules, in /usr/share/doc/nedor. The maintainer
# is the cache variable NEDOR_PACKAGE_MAINTAINER (cmake/install.cmake), which a packager
# sets:
#   cmake --preset default -DNEDOR_PACKAGE_MAINTAINER="Name <address>"

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nedor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The nedOr developers")
set(CPACK_PACKAGE_CONTACT "${NEDOR_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade puzzle game of linked coloured tiles")
# The package description's long part, wrapped as a Debian description is; CPack indents
# it and marks the empty line.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Coloured tiles drop into a board of nine columns, fall, bounce and\n"
    "settle. Touching tiles of the same colour link up; a click on a linked\n"
    "tile clears its whole group, the tiles above fall into the gap and\n"
    "emptied columns close up toward the middle. Bigger groups score more,\n"
    "cleared tiles fill the level meter, and each of the 28 levels brings its\n"
    "own colours. When no group is left the game is over and the score is\n"
    "ranked in a ten-place high-score table.\n"
    "\n"
    "Everything is drawn as soft coloured lights with OpenGL 2.0. The game is\n"
    "played with the left mouse button; it has no options, reads no files and\n"
    "saves nothing.")

# Installed into a staging folder with DESTDIR and the prefix /usr, so that what the
# install rules work out from the prefix (the menu entry's path to the game) is the
# path on the player's machine.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NEDOR_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
