# Writes the menu entry at install time, when the prefix is known: included by the install
# rules (cmake/install.cmake) with
#   NEDOR_DESKTOP_TEMPLATE   data/org.nedor.Nedor.desktop.in
#   NEDOR_DESKTOP_FILE       where to write the entry before it is installed
#   NEDOR_INSTALL_GAMESDIR   the executable's folder, relative to the prefix or absolute
#   NEDOR_WM_CLASS           the window's class, for StartupWMClass
# The entry's Exec is the executable's full path, quoted as the desktop entry format asks
# when the path holds a space or another reserved character.

set(path "${NEDOR_INSTALL_GAMESDIR}/nedor")
if(NOT IS_ABSOLUTE "${path}")
  set(path "${CMAKE_INSTALL_PREFIX}/${path}")
endif()
if(path MATCHES "[\n\r]")
  message(FATAL_ERROR "the install path of the game holds a line break, which a menu entry cannot name: ${path}")
endif()

# In Exec, % starts a field code; a literal one is doubled.
string(REPLACE "%" "%%" exec "${path}")
if(exec MATCHES "[ \t\"'\\\\<>~|&;$*?#()`]")
  # Inside the quotes ", `, $ and \ take a backslash; the value is a string as well,
  # whose own escaping doubles every backslash, so each becomes two in the file, and a
  # backslash four.
  string(REPLACE "\\" "\\\\\\\\" exec "${exec}")
  string(REGEX REPLACE "([\"`$])" "\\\\\\\\\\1" exec "${exec}")
  set(exec "\"${exec}\"")
endif()

set(NEDOR_EXEC "${exec}")
configure_file("${NEDOR_DESKTOP_TEMPLATE}" "${NEDOR_DESKTOP_FILE}" @ONLY)
