# Run by cpack once the files are staged and before it packs them: every
# staged directory gets the installs' modes, whatever the umask it was made
# under (dpkg keeps a package's modes, so 0700 under a umask of 077 would
# leave its directories unreadable to everybody else).
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path IN LISTS staged)
  if(IS_DIRECTORY "${path}")
    file(CHMOD "${path}" DIRECTORY_PERMISSIONS ${CPACK_RANDGRAPH_DIR_PERMISSIONS})
  endif()
endforeach()
