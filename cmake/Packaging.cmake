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
  return()
endif()

# --- Read by CMake: what is installed ---------------------------------------
include(GNUInstallDirs)
# Directories 0755 whatever the umask (a user's own group often gives 0775),
# in installs and, through PackageDirectories.cmake, in packages.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
set(CPACK_RANDGRAPH_DIR_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

# The time of the commit built, for what is dated by it: SOURCE_DATE_EPOCH
# where the builder sets it, else git's, else the source tarball's
# scripts/source-date (which git archive fills in).
function(commit_time var)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(${var} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed OR NOT time MATCHES "^[0-9]+$")
    file(STRINGS ${PROJECT_SOURCE_DIR}/scripts/source-date time LIMIT_COUNT 1)
  endif()
  if(NOT time MATCHES "^[0-9]+$")
    message(FATAL_ERROR "no time for the commit: no SOURCE_DATE_EPOCH, no git, no scripts/source-date")
  endif()
  set(${var} ${time} PARENT_SCOPE)
endfunction()

# The changelog in the format Debian reads a native package's changelog.gz
# in: one entry per "## VERSION (YYYY-MM-DD)" section of CHANGELOG.md, each
# "- " item a "  * " item, dated at midnight UTC of the section's day.  A
# version not released yet reads "## VERSION (Unreleased)" and is dated by
# the commit built; the man page takes the newest entry's month, so it too
# follows the commit until the release is dated.  The newest entry must be
# the project's version.
function(debian_changelog markdown output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${markdown})
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(month_names January February March April May June July August September October November
                  December)
  # Sakamoto's day of the week: a month's offset from the one before March.
  set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  file(STRINGS ${markdown} lines ENCODING UTF-8)
  set(text "")
  set(trailer "")
  set(newest "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([0-9][^ ]*) \\(Unreleased\\)$")
      set(unreleased ${CMAKE_MATCH_1})
      commit_time(epoch)
      set(builders "$ENV{SOURCE_DATE_EPOCH}")
      set(ENV{SOURCE_DATE_EPOCH} ${epoch})  # which string(TIMESTAMP) reads
      string(TIMESTAMP date "%Y-%m-%d" UTC)
      set(ENV{SOURCE_DATE_EPOCH} "${builders}")
      set(line "## ${unreleased} (${date})")
    endif()
    if(line MATCHES "^## ([0-9][^ ]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
      set(version ${CMAKE_MATCH_1})
      set(year ${CMAKE_MATCH_2})
      math(EXPR month "${CMAKE_MATCH_3}")  # without the leading zero
      set(day ${CMAKE_MATCH_4})
      math(EXPR month_index "${month} - 1")
      list(GET months ${month_index} month_name)
      list(GET month_offsets ${month_index} offset)
      set(y ${year})
      if(month LESS 3)
        math(EXPR y "${y} - 1")
      endif()
      math(EXPR weekday_index "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
      list(GET weekdays ${weekday_index} weekday)
      string(APPEND text "${trailer}${PROJECT_NAME} (${version}) unstable; urgency=medium\n\n")
      set(trailer "\n -- ${RANDGRAPH_MAINTAINER}  ${weekday}, ${day} ${month_name} ${year} 00:00:00 +0000\n\n")
      if(newest STREQUAL "")
        set(newest ${version})
        set(newest_month ${month_index})
        set(newest_year ${year})
      endif()
    elseif(line MATCHES "^- (.*)")
      string(APPEND text "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  +(.*)")
      string(APPEND text "    ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  # The newest entry's month, for the man page: "December 2026".
  if(DEFINED newest_month)
    list(GET month_names ${newest_month} name)
    set(RANDGRAPH_DATE "${name} ${newest_year}" PARENT_SCOPE)
  endif()
  if(NOT newest STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${markdown}: the newest entry is '${newest}', the project's version ${PROJECT_VERSION}")
  endif()
  string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
  file(WRITE ${output} "${text}${trailer}")
endfunction()

# The README of a release archive, true of what the archive holds:
# README.md's opening, less its picture, then the sections named, each from
# its "## " heading to the next; a link whose target the archive lacks (a
# section left out, a file not packed) becomes its text alone.
#   archive_readme(MARKDOWN OUTPUT FILES file... SECTIONS heading...)
function(archive_readme markdown output)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "FILES;SECTIONS")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${markdown})
  file(READ ${markdown} all)
  string(FIND "${all}" "\n## " to)
  math(EXPR to "${to} + 1")
  string(SUBSTRING "${all}" 0 ${to} text)
  string(REGEX REPLACE "\n!\\[[^\n]*\n\n" "\n" text "${text}")
  set(anchors "")
  foreach(heading IN LISTS arg_SECTIONS)
    string(FIND "${all}" "\n## ${heading}\n" from)
    if(from EQUAL -1)
      message(FATAL_ERROR "${markdown} has no section '## ${heading}'")
    endif()
    math(EXPR from "${from} + 1")
    string(SUBSTRING "${all}" ${from} -1 section)
    string(FIND "${section}" "\n## " to)
    if(NOT to EQUAL -1)
      math(EXPR to "${to} + 1")
      string(SUBSTRING "${section}" 0 ${to} section)
    endif()
    string(APPEND text "${section}")
    # The anchor a Markdown reader gives the heading.
    string(TOLOWER "${heading}" anchor)
    string(REGEX REPLACE "[^a-z0-9 -]" "" anchor "${anchor}")
    string(REPLACE " " "-" anchor "${anchor}")
    list(APPEND anchors "#${anchor}")
  endforeach()
  # Each link [TEXT](TARGET), kept where TARGET is a web address, a section
  # kept or a file packed.
  set(done "")
  while(text MATCHES "\\[([^]\n]*)\\]\\(([^)\n]*)\\)")
    set(link "${CMAKE_MATCH_0}")
    set(label "${CMAKE_MATCH_1}")
    set(target "${CMAKE_MATCH_2}")
    string(FIND "${text}" "${link}" at)
    string(SUBSTRING "${text}" 0 ${at} before)
    string(LENGTH "${link}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${text}" ${after} -1 text)
    if(target MATCHES "^https?://" OR target IN_LIST anchors OR target IN_LIST arg_FILES)
      string(APPEND done "${before}${link}")
    else()
      string(APPEND done "${before}${label}")
    endif()
  endwhile()
  file(WRITE ${output} "${done}${text}")
endfunction()

if(WIN32)
  # A zip of the program and its two texts: no man pages or Debian
  # documentation on Windows.
  archive_readme(${CMAKE_CURRENT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_BINARY_DIR}/README.md
                 FILES LICENSE randgraph.exe SECTIONS "Windows" "Licence and contributing")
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


  # The README of the release's Linux tarballs, which scripts/release packs
  # beside the static program, its man page (the reference) and the licence.
  archive_readme(${CMAKE_CURRENT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_BINARY_DIR}/README.md
                 FILES LICENSE randgraph randgraph.1 SECTIONS "Release files" "Licence and contributing")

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
  configure_file(man/randgraph.1.in randgraph.1 @ONLY)
  gzip_doc(randgraph.1)
  add_custom_target(randgraph_docs ALL DEPENDS randgraph.1.gz changelog.gz)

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
