# The last rule of `cmake --install`: writes the files this install put down
# to TOLVAN_INSTALL_RECORD, for the target `uninstall`. The build's own
# install_manifest.txt is rewritten by every install, CPack's staging too,
# which names the package's /usr paths; a staged install (DESTDIR set, as
# CPack's is) is no install on this machine and leaves the record alone.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
list(REMOVE_DUPLICATES CMAKE_INSTALL_MANIFEST_FILES)
string(REPLACE ";" "\n" _installed "${CMAKE_INSTALL_MANIFEST_FILES}")
file(WRITE "${TOLVAN_INSTALL_RECORD}" "${_installed}\n")
