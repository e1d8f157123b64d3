# Run by cpack once the files are staged and before it packs them: every
# staged directory 0755, whatever the umask it was made under (dpkg keeps a
# package's modes, so 0700 under a umask of 077 would leave its directories
# unreadable to everybody else).
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path IN LISTS staged)
  if(IS_DIRECTORY "${path}")
    file(CHMOD "${path}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
