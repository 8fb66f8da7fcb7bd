# Fails when a file of a layer includes a layer above it, or when a layer
# above the two ground floors (terminal/, dos/) includes a POSIX or terminal
# header itself. Run as: cmake -DSOURCE_DIR=<tree> -P check_layers.cmake
#
# Each layer may include its own folder and what it lists: whole folders,
# or single files where a layer takes one thing only. tests/, bench/,
# fuzz/ and demo/ may include anything.
set(allowed_options   options)
set(allowed_terminal  terminal)
set(allowed_dos       dos terminal/cp437.h)
set(allowed_console   console terminal dos)
set(allowed_kit       kit terminal dos)
set(allowed_menu      menu console kit options)
set(allowed_installer installer console kit options)
set(allowed_shell     shell dos options terminal/terminal.h)
set(layers options terminal dos console kit menu installer shell)
set(ground_floors terminal dos)
# Host services that only the ground floors call.
set(host_header_pattern
    "^(unistd|fcntl|poll|termios|signal|csignal|dirent|spawn|pwd|grp|term|curses|ncurses|sys/.*)\\.?h?$")

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(violations "")
foreach(layer ${layers})
  file(GLOB files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
    foreach(line ${includes})
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(target ${CMAKE_MATCH_1})
        if(NOT target MATCHES "/")
          continue()  # a file beside it
        endif()
        string(REGEX REPLACE "/.*" "" folder ${target})
        if(folder STREQUAL layer)
          continue()
        endif()
        list(FIND allowed_${layer} ${folder} folder_allowed)
        list(FIND allowed_${layer} ${target} file_allowed)
        if(folder_allowed EQUAL -1 AND file_allowed EQUAL -1)
          string(APPEND violations "  ${shown}: ${layer}/ may not include ${target}\n")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
        set(target ${CMAKE_MATCH_1})
        list(FIND ground_floors ${layer} is_ground)
        if(is_ground EQUAL -1 AND target MATCHES "${host_header_pattern}")
          string(APPEND violations "  ${shown}: ${layer}/ may not use the host header <${target}>\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes against the layering:\n${violations}")
endif()
message(STATUS "Every layer includes only the layers below it.")
