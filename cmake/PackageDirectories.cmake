# Run by cpack once the files are staged and before it packs them: every
# staged directory gets the installs' modes (Packaging.cmake says why),
# whatever the umask it was made under.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path IN LISTS staged)
  if(IS_DIRECTORY "${path}")
    file(CHMOD "${path}" DIRECTORY_PERMISSIONS ${CPACK_RANDGRAPH_DIR_PERMISSIONS})
  endif()
endforeach()
