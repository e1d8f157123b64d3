# Read by cpack for each package it makes: a .deb made without
# dpkg-shlibdeps would list no Depends at all, and without file CPack cannot
# tell which files are programs, so stop instead; and a Windows build is no
# Debian package at all.
function(require_tool program package)
  find_program(found_${program} ${program})
  if(NOT found_${program})
    message(FATAL_ERROR "${program} is not installed (Debian package ${package}); the .deb needs it")
  endif()
endfunction()

if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_RANDGRAPH_SYSTEM STREQUAL "Windows")
  message(FATAL_ERROR "no .deb of a Windows build; its package is cpack -G ZIP")
elseif(CPACK_GENERATOR STREQUAL "DEB")
  require_tool(dpkg-shlibdeps dpkg-dev)
  require_tool(file file)
endif()
