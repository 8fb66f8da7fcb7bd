# Fails when a file of the tree breaks the layer table that the calls to
# vorn_layer make (written by CMake to build/layers.cmake):
# - a layer's file includes a layer it does not name in USES (above it,
#   beside it, or below what it uses), or a header beyond the one it names;
# - a layer's file includes a standard or host header that is neither
#   portable nor among the layer's HOST_HEADERS;
# - a layer above the ground floors includes a header of host file I/O
#   (<cstdio>, <fstream>, <filesystem>), even one its HOST_HEADERS name;
# - a layer's file does not open with the comment that says what it holds;
# - a layer holds code in a subfolder, or code that is not .h or .cpp
#   (vorn_layer builds neither, and this check would not see it);
# - code lies outside the layers and the free folders (tests/, bench/, ...).
# Folders without code (dist/, cmake/), hidden ones and build trees are left
# alone. Run as:
#   cmake -DSOURCE_DIR=<tree> -DLAYER_TABLE=<build>/layers.cmake -P check_layers.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT SOURCE_DIR OR NOT LAYER_TABLE)
  message(FATAL_ERROR "SOURCE_DIR and LAYER_TABLE must be set")
endif()
include(${LAYER_TABLE})

set(code_pattern "\\.(h|hh|hpp|hxx|c|cc|cpp|cxx|ipp|inc|tcc)$")
set(violations "")

# Whether any file below a folder is code; the first one found in `found`.
function(first_code folder found)
  file(GLOB_RECURSE files ${folder}/*)
  foreach(file ${files})
    if(file MATCHES "${code_pattern}")
      set(${found} ${file} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${found} "" PARENT_SCOPE)
endfunction()

# The top-level folders and files: every one is a layer, a free folder, or
# holds no code.
set(project_folders ${layers} ${free_folders})
set(layer_folders "")
file(GLOB entries RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(entry ${entries})
  set(path ${SOURCE_DIR}/${entry})
  if(entry MATCHES "^\\." OR EXISTS ${path}/CMakeCache.txt)
    continue()  # hidden, or a build tree
  endif()
  if(NOT IS_DIRECTORY ${path})
    if(entry MATCHES "${code_pattern}")
      string(APPEND violations "  ${entry}: code outside the layers\n")
    endif()
    continue()
  endif()
  list(APPEND project_folders ${entry})
  if(entry IN_LIST layers)
    list(APPEND layer_folders ${entry})
  elseif(NOT entry IN_LIST free_folders)
    first_code(${path} found)
    if(found)
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${found})
      string(APPEND violations "  ${entry}/: a folder of code outside the layers (${shown})\n")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES project_folders)

foreach(layer ${layer_folders})
  set(allowed_headers ${portable_headers} ${host_headers_${layer}})
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*)
  foreach(shown ${files})
    if(NOT shown MATCHES "${code_pattern}")
      continue()
    endif()
    if(NOT shown MATCHES "^${layer}/[^/]+$")
      string(APPEND violations "  ${shown}: a layer's code lies in its own folder, not below it\n")
      continue()
    endif()
    if(NOT shown MATCHES "\\.(h|cpp)$")
      string(APPEND violations "  ${shown}: a layer's code is .h and .cpp files\n")
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${shown} first_line LIMIT_COUNT 1)
    if(NOT first_line MATCHES "^//")
      string(APPEND violations "  ${shown}: opens without the comment that says what it holds\n")
    endif()
    file(STRINGS ${SOURCE_DIR}/${shown} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(target ${CMAKE_MATCH_1})
        if(NOT target MATCHES "/" AND EXISTS ${SOURCE_DIR}/${layer}/${target})
          continue()  # a file beside it
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
        set(target ${CMAKE_MATCH_1})
      elseif(line MATCHES "^[ \t]*#[ \t]*include")
        string(APPEND violations "  ${shown}: an include this check cannot read: ${line}\n")
        continue()
      else()
        continue()  # the rest of a line that held a semicolon
        continue()
      endif()
      string(REGEX REPLACE "/.*" "" folder ${target})
      if((target MATCHES "/" AND folder IN_LIST project_folders) OR target MATCHES "^\\.")
        # A header of the project, in either form of #include.
        if(NOT folder STREQUAL layer AND NOT folder IN_LIST uses_${layer} AND NOT target IN_LIST uses_${layer})
          string(APPEND violations "  ${shown}: ${layer}/ may not include ${target}\n")
        endif()
      elseif(target IN_LIST file_io_headers AND NOT layer IN_LIST ground_floors)
        string(APPEND violations "  ${shown}: ${layer}/ may not do host file I/O (<${target}>): that is dos/'s\n")
      elseif(NOT target IN_LIST allowed_headers)
        string(APPEND violations "  ${shown}: ${layer}/ may not use the host header <${target}>\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Against the layer table (each folder's vorn_layer):\n${violations}")
endif()
message(STATUS "Every layer includes only what the layer table lets it.")
