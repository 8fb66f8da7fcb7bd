# The layers: one table, kept by the calls to vorn_layer in each folder, and
# enforced by the build. Each layer's library compiles against an include
# root of its own (build/include/NAME) that holds links to its own folder and
# to what it may see: the layers it uses and what those see. An #include of
# a layer above it or beside it finds nothing there and does not compile.
# The same table is written to build/layers.cmake for the layering check
# (tests/layering/check_layers.cmake), which also holds each layer to the
# layers it names itself and to its host headers.

# Standard headers that any layer may use: computation only, nothing that
# reaches the host (files, streams, clocks, signals, processes).
set(VORN_PORTABLE_HEADERS
    algorithm any array atomic bit bitset cassert cctype charconv cinttypes climits cmath compare
    concepts cstddef cstdint cstring deque exception functional initializer_list iterator limits
    list map memory new numeric optional ranges set source_location span stdexcept string
    string_view system_error tuple type_traits typeinfo unordered_map unordered_set utility
    variant vector)

# Folders outside the layers, which may include any of them.
set(VORN_FREE_FOLDERS tests bench fuzz demo)

# Host file I/O is the ground floors' alone: above them these headers are
# refused whatever a layer's HOST_HEADERS say.
set(VORN_GROUND_FLOORS terminal dos)
set(VORN_FILE_IO_HEADERS cstdio stdio.h fstream filesystem)

# The project headers a single allowed header brings with it: itself and
# what it includes of the project, followed through.
function(vorn_headers_reached header out)
  set(reached "")
  set(pending ${header})
  while(pending)
    list(POP_FRONT pending file)
    if(file IN_LIST reached)
      continue()
    endif()
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${file})
      message(FATAL_ERROR "the layer table names ${file}, which does not exist")
    endif()
    list(APPEND reached ${file})
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${file})
    file(STRINGS ${CMAKE_SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
    foreach(line ${lines})
      string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" included "${line}")
      list(APPEND pending ${included})
    endforeach()
  endwhile()
  set(${out} ${reached} PARENT_SCOPE)
endfunction()

# vorn_layer(NAME [USES layer|layer/file.h ...] [LINKS library ...]
#            [HOST_HEADERS header ...]): the folder's sources but main.cpp as
# the static library vorn_NAME. USES names the layers below it that it may
# include, whole or (as folder/file.h) one header only; they are linked.
# LINKS adds outside libraries; HOST_HEADERS the headers beyond the portable
# ones that the layer may include. Layers are made lowest first.
function(vorn_layer name)
  cmake_parse_arguments(LAYER "" "" "USES;LINKS;HOST_HEADERS" ${ARGN})
  set(seen ${name})
  set(libraries "")
  foreach(use ${LAYER_USES})
    string(REGEX REPLACE "/.*" "" folder ${use})
    get_property(made GLOBAL PROPERTY VORN_SEES_${folder} SET)
    if(NOT made)
      message(FATAL_ERROR "${name}/ uses ${use}, but no layer ${folder}/ is made before it")
    endif()
    list(APPEND libraries vorn_${folder})
    if(use STREQUAL folder)
      get_property(below GLOBAL PROPERTY VORN_SEES_${folder})
      list(APPEND seen ${below})
    else()
      vorn_headers_reached(${use} reached)
      list(APPEND seen ${reached})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES seen)
  list(REMOVE_DUPLICATES libraries)
  # A whole folder seen makes its single headers redundant.
  set(entries "")
  foreach(entry ${seen})
    string(REGEX REPLACE "/.*" "" folder ${entry})
    if(entry STREQUAL folder OR NOT folder IN_LIST seen)
      list(APPEND entries ${entry})
    endif()
  endforeach()

  set_property(GLOBAL PROPERTY VORN_SEES_${name} ${entries})
  set_property(GLOBAL PROPERTY VORN_USES_${name} ${LAYER_USES})
  set_property(GLOBAL PROPERTY VORN_HOST_HEADERS_${name} ${LAYER_HOST_HEADERS})
  set_property(GLOBAL APPEND PROPERTY VORN_LAYERS ${name})

  # The include root: a link per folder seen whole, a folder of links for
  # single headers.
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(entry ${entries})
    get_filename_component(parent ${root}/${entry} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${entry} ${root}/${entry} SYMBOLIC)
  endforeach()

  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  add_library(vorn_${name} STATIC ${sources})
  target_include_directories(vorn_${name} PRIVATE ${root})
  target_link_libraries(vorn_${name} PUBLIC ${libraries} ${LAYER_LINKS})
  set_target_properties(vorn_${name} PROPERTIES VORN_INCLUDE_ROOT ${root})
endfunction()

# After the last layer: the table for the layering check, and the check as
# a step of the build that every program waits for.
function(vorn_layer_table)
  get_property(layers GLOBAL PROPERTY VORN_LAYERS)
  set(table "# Made by CMake from the calls to vorn_layer: the layer table.\n")
  string(APPEND table "set(layers ${layers})\n")
  string(APPEND table "set(free_folders ${VORN_FREE_FOLDERS})\n")
  string(APPEND table "set(portable_headers ${VORN_PORTABLE_HEADERS})\n")
  string(APPEND table "set(ground_floors ${VORN_GROUND_FLOORS})\n")
  string(APPEND table "set(file_io_headers ${VORN_FILE_IO_HEADERS})\n")
  foreach(layer ${layers})
    get_property(uses GLOBAL PROPERTY VORN_USES_${layer})
    get_property(host GLOBAL PROPERTY VORN_HOST_HEADERS_${layer})
    string(APPEND table "set(uses_${layer} ${uses})\n")
    string(APPEND table "set(host_headers_${layer} ${host})\n")
  endforeach()
  set(VORN_LAYER_TABLE ${CMAKE_BINARY_DIR}/layers.cmake PARENT_SCOPE)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layers.cmake CONTENT "${table}")
endfunction()

# The layering check as a step of every build, before any program links.
set(VORN_LAYER_CHECK ${CMAKE_SOURCE_DIR}/tests/layering/check_layers.cmake)
function(vorn_layering_check)
  add_custom_target(vorn_layering
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DLAYER_TABLE=${VORN_LAYER_TABLE} -P ${VORN_LAYER_CHECK}
    COMMENT "Checking the includes against the layer table" VERBATIM)
endfunction()
