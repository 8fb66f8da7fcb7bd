# The version of the programs, the package and the manual pages: the top
# entry of debian/changelog, "vornarj (1.2.3) unstable; urgency=medium".
# vorn_changelog_version(CHANGELOG OUT) sets OUT to it, or stops with a
# message saying what the line must read. Run as a script
# (cmake -DCHANGELOG=FILE -P changelog_version.cmake) it prints the version.
function(vorn_changelog_version changelog out)
  file(READ ${changelog} head LIMIT 400)
  string(REGEX MATCH "^[^\n]*" top "${head}")
  if(NOT top MATCHES "^vornarj \\(([0-9]+(\\.[0-9]+)*)\\) ")
    message(FATAL_ERROR "${changelog}: its first line names no version; it must read "
                        "\"vornarj (VERSION) unstable; urgency=medium\" with VERSION in numbers and dots "
                        "(found: \"${top}\")")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND CHANGELOG)
  vorn_changelog_version(${CHANGELOG} version)
  message("${version}")
endif()
