# Install rules and packages.  Read twice: by CMake, from CMakeLists.txt, and
# by cpack before it makes each package, as its CPACK_PROJECT_CONFIG_FILE.

# --- Read by cpack: refuse a package that would be wrong --------------------
if(DEFINED CPACK_RANDGRAPH_SYSTEM)
  function(require_tool program package)
    find_program(found_${program} ${program})
    if(NOT found_${program})
      message(FATAL_ERROR "${program} is not installed (Debian package ${package}); the .deb needs it")
    endif()
  endfunction()

  # A .deb made without dpkg-shlibdeps would list no Depends at all, and
  # without file CPack cannot tell which files are programs; a Windows build
  # is no Debian package at all.
  if(CPACK_GENERATOR STREQUAL "DEB")
    if(CPACK_RANDGRAPH_SYSTEM STREQUAL "Windows")
      message(FATAL_ERROR "no .deb of a Windows build; its package is cpack -G ZIP")
    endif()
    if(CPACK_RANDGRAPH_CROSSCOMPILING AND NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
      message(FATAL_ERROR "no .deb of this cross build: its toolchain file names no Debian architecture")
    endif()
    require_tool(dpkg-shlibdeps dpkg-dev)
    require_tool(file file)
  elseif(CPACK_GENERATOR STREQUAL "TGZ" AND NOT CPACK_RANDGRAPH_SYSTEM STREQUAL "Windows")
    message(FATAL_ERROR "no tarball from the build tree: the Linux tarball is scripts/release's")
  endif()
  # Every time stamp in the package the tree's, unless the builder sets one.
  if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} ${CPACK_RANDGRAPH_SOURCE_DATE})
  endif()
  return()
endif()

# --- Read by CMake: what is installed ---------------------------------------
include(GNUInstallDirs)
# Directories 0755 whatever the umask (a user's own group often gives 0775,
# and 077 would hide the man page from other users): in installs, through
# the install(CODE) below, and in packages, through PackageDirectories.cmake.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
set(CPACK_RANDGRAPH_DIR_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

# The time that dates every file made here, which scripts/source-date
# gives; cpack dates the packages by it too (above).
include(${PROJECT_SOURCE_DIR}/scripts/source-date)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
source_date(RANDGRAPH_SOURCE_DATE ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(CPACK_RANDGRAPH_SOURCE_DATE ${RANDGRAPH_SOURCE_DATE})

# The changelog in the format Debian reads a native package's changelog.gz
# in: one entry per version heading of CHANGELOG.md, each "- " item a "  * "
# item, dated at midnight UTC of the heading's day, the newest at the day of
# RANDGRAPH_SOURCE_DATE.  RANDGRAPH_DATE, the man page's, is that day's
# month.  The newest entry must be the project's version.
function(debian_changelog markdown output)
  file(STRINGS ${markdown} lines ENCODING UTF-8)
  set(text "")
  set(trailer "")
  set(newest "")
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(builders "$ENV{SOURCE_DATE_EPOCH}")
  endif()
  foreach(line IN LISTS lines)
    changelog_heading(${markdown} "${line}" version midnight)
    if(version)
      if(newest STREQUAL "")
        set(newest ${version})
        set(midnight ${RANDGRAPH_SOURCE_DATE})
      endif()
      set(ENV{SOURCE_DATE_EPOCH} ${midnight})  # which string(TIMESTAMP) reads
      string(TIMESTAMP date "%a, %d %b %Y" UTC)
      string(APPEND text "${trailer}${PROJECT_NAME} (${version}) unstable; urgency=medium\n\n")
      set(trailer "\n -- ${RANDGRAPH_MAINTAINER}  ${date} 00:00:00 +0000\n\n")
    elseif(line MATCHES "^- (.*)")
      string(APPEND text "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  +(.*)")
      string(APPEND text "    ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  set(ENV{SOURCE_DATE_EPOCH} ${RANDGRAPH_SOURCE_DATE})
  string(TIMESTAMP month "%B %Y" UTC)
  # The builder's SOURCE_DATE_EPOCH as it was, and none where there was
  # none: the compilers' checks after this read it, and clang 19 refuses
  # an empty one.
  if(DEFINED builders)
    set(ENV{SOURCE_DATE_EPOCH} "${builders}")
  else()
    unset(ENV{SOURCE_DATE_EPOCH})
  endif()
  set(RANDGRAPH_DATE "${month}" PARENT_SCOPE)
  if(NOT newest STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${markdown}: the newest entry is '${newest}', not the project's version ${PROJECT_VERSION}")
  endif()
  string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
  file(WRITE ${output} "${text}${trailer}")
endfunction()

# The README of the release archives, the same in the Linux tarballs
# (scripts/release packs it from here) and the zip.
configure_file(docs/archive-readme.md README.md COPYONLY)

if(WIN32)
  # A zip of the program and its two texts: no man pages or Debian
  # documentation on Windows.
  install(TARGETS randgraph RUNTIME DESTINATION .)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.md LICENSE DESTINATION .)
else()
  # NAME.gz from the generated file NAME, compressed as Debian ships
  # documentation; -n keeps the date out, so two builds give the same bytes.
  find_program(GZIP gzip REQUIRED)
  function(gzip_doc name)
    add_custom_command(OUTPUT ${name}.gz
                       COMMAND ${GZIP} -9n -c ${name} > ${name}.gz
                       DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${name}
                       COMMENT "Compressing ${name}")
  endfunction()

  # The licence in Debian's machine-readable copyright format.
  file(READ LICENSE license)
  string(REGEX REPLACE "\n$" "" license "${license}")
  string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
  string(REPLACE "\n" "\n " license "${license}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/copyright
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: randgraph\n\n"
       "Files: *\n"
       "Copyright: 2026 The randgraph developers\n"
       "License: Expat\n ${license}\n")

  debian_changelog(${CMAKE_CURRENT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_CURRENT_BINARY_DIR}/changelog)
  gzip_doc(changelog)

  # The man page carries the version and the month of its changelog entry.
  # The tests read it where it is made.
  set(RANDGRAPH_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/randgraph.1)
  configure_file(man/randgraph.1.in ${RANDGRAPH_MAN_PAGE} @ONLY)
  gzip_doc(randgraph.1)
  add_custom_target(randgraph_docs ALL DEPENDS randgraph.1.gz changelog.gz)

  # cmake --install makes a destination's missing directories by the umask,
  # whatever CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS says: so they are
  # made here first, with those modes.  Directories already there are left
  # as they are.
  install(CODE "set(randgraph_dirs \"${CMAKE_INSTALL_BINDIR};${CMAKE_INSTALL_MANDIR}/man1;${CMAKE_INSTALL_DOCDIR}\")
                set(randgraph_modes \"${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS}\")")
  install(CODE [[
    foreach(dir IN LISTS randgraph_dirs)
      if(NOT IS_ABSOLUTE "${dir}")
        set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
      endif()
      set(path "$ENV{DESTDIR}${dir}")
      set(missing "")
      while(NOT IS_DIRECTORY "${path}")
        list(PREPEND missing "${path}")
        get_filename_component(path "${path}" DIRECTORY)
      endwhile()
      foreach(path IN LISTS missing)
        file(MAKE_DIRECTORY "${path}")
        file(CHMOD "${path}" DIRECTORY_PERMISSIONS ${randgraph_modes})
      endforeach()
    endforeach()
  ]])
  install(TARGETS randgraph RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/randgraph.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# --- Read by CMake: the packages ---------------------------------------------
set(CPACK_PACKAGE_NAME randgraph)
set(CPACK_PACKAGE_VENDOR "The randgraph developers")
set(CPACK_PACKAGE_CONTACT "${RANDGRAPH_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines of at most 80 columns, as Debian asks.
set(CPACK_PACKAGE_DESCRIPTION "randgraph N M writes N edges between node numbers drawn from 0 to M - 1
as an undirected DOT multigraph, seeded from the clock in whole seconds.
It makes test inputs for graph tools, from a small picture for dot to a
billion-edge stream.")
if(WIN32)
  set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-win64")
  set(CPACK_GENERATOR ZIP)
else()
  # The .deb alone, named as Debian names it: the release's Linux tarballs,
  # static and flat, are scripts/release's, and no second kind is made here.
  set(CPACK_GENERATOR DEB)
endif()
# A cross build's .deb is labelled with its target's Debian architecture,
# which its toolchain file names; cpack refuses one whose file names none.
# A native build's is what dpkg says this machine is.
if(CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${RANDGRAPH_DEBIAN_ARCH}")
endif()
set(CPACK_RANDGRAPH_SYSTEM ${CMAKE_SYSTEM_NAME})
set(CPACK_RANDGRAPH_CROSSCOMPILING ${CMAKE_CROSSCOMPILING})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS graphviz)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageDirectories.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_FILE})
include(CPack)
