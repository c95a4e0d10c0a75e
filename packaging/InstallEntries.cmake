# Run by `cmake --install` (and by CPack): writes the desktop entry and the
# systemd user unit, which name the programs by the prefix they are installed
# under, known only now. Reads TOLVAN_PACKAGING (the templates' folder),
# TOLVAN_APP_ID and TOLVAN_WITH_WINDOW; writes under $DESTDIR when it is set,
# as every other install rule does.

# A relative prefix is taken from the folder cmake --install runs in, as the
# other install rules take it.
set(_prefix "${CMAKE_INSTALL_PREFIX}")
cmake_path(ABSOLUTE_PATH _prefix NORMALIZE)
# Neither format can carry a line feed in a program's path.
if(_prefix MATCHES "[\n\r]")
  message(FATAL_ERROR "The install prefix holds a line break, which no desktop entry or unit can name")
endif()
string(REGEX REPLACE "/+$" "" _prefix "${_prefix}")

# A path as one word of a desktop entry's Exec key: quoted when it holds a
# character the key reserves, with ", `, $ and \ escaped inside the quotes,
# and % doubled, since it would start a field code. Then escaped once more
# for the entry's string syntax, where \ is itself an escape.
function(tolvan_exec_word path out)
  set(_word "${path}")
  string(REPLACE "%" "%%" _word "${_word}")
  if(_word MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
    string(REPLACE "\\" "\\\\" _word "${_word}")
    string(REPLACE "\"" "\\\"" _word "${_word}")
    string(REPLACE "`" "\\`" _word "${_word}")
    string(REPLACE "$" "\\$" _word "${_word}")
    set(_word "\"${_word}\"")
  endif()
  string(REPLACE "\\" "\\\\" _word "${_word}")
  set(${out} "${_word}" PARENT_SCOPE)
endfunction()

# A path as the program of a unit's ExecStart. systemd expands % specifiers
# in the whole line, so % is doubled, and takes a quoted word for a path with
# blanks; it refuses quotes and backslashes in the program's name, so such a
# path is handed to env as an argument, where they can be escaped (and $,
# which would name a variable there, is doubled).
function(tolvan_unit_program path out)
  set(_word "${path}")
  string(REPLACE "%" "%%" _word "${_word}")
  if(_word MATCHES "[\"'\\\\]")
    string(REPLACE "$" "$$" _word "${_word}")
    string(REPLACE "\\" "\\\\" _word "${_word}")
    string(REPLACE "\"" "\\\"" _word "${_word}")
    set(_word "/usr/bin/env \"${_word}\"")
  elseif(_word MATCHES "[ \t;]")
    set(_word "\"${_word}\"")
  endif()
  set(${out} "${_word}" PARENT_SCOPE)
endfunction()

function(tolvan_install_entry template destination)
  set(_file "$ENV{DESTDIR}${_prefix}/${destination}")
  message(STATUS "Installing: ${_file}")
  configure_file("${TOLVAN_PACKAGING}/${template}" "${_file}" @ONLY)
  file(CHMOD "${_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  # Named without DESTDIR, as the other rules name what they install.
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_prefix}/${destination}")
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

tolvan_unit_program("${_prefix}/bin/tolvand" TOLVAN_EXEC_DAEMON)
tolvan_install_entry(tolvand.service.in share/systemd/user/tolvand.service)
if(TOLVAN_WITH_WINDOW)
  tolvan_exec_word("${_prefix}/bin/Tolvanbox" TOLVAN_EXEC_WINDOW)
  tolvan_install_entry(${TOLVAN_APP_ID}.desktop.in share/applications/${TOLVAN_APP_ID}.desktop)
endif()
