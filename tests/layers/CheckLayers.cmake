# Reads the includes of kit/, src/ and devserver/ under ROOT and fails, naming each file and include,
# when a folder includes one above it or beside it. The layers, lowest first:
#   kit/base < kit/media, kit/net < kit/ui < kit/services < kit/tools
#   < src/model, src/store < src/api < src/widgets < src/playback, src/browse
#   < src/live, src/offline < src/personal < src/app < src (main.cpp)
# kit never includes src/ or devserver/; devserver includes only itself and kit/base. Among the
# app's folders the pages sit between the shared parts and the shell: a page opens a page above
# or beside it through the shell (src/widgets/AppShell.h), never by including it.
# Run: cmake -DROOT=<source tree> -P CheckLayers.cmake

if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(level_kit/base 0)
set(level_kit/media 1)
set(level_kit/net 1)
set(level_kit/ui 2)
set(level_kit/services 3)
set(level_kit/tools 4)
set(level_src/model 10)
set(level_src/store 10)
set(level_src/api 11)
set(level_src/widgets 12)
set(level_src/playback 13)
set(level_src/browse 13)
set(level_src/live 14)
set(level_src/offline 14)
set(level_src/personal 15)
set(level_src/app 16)
set(level_src 17)

# The layer a path inside the tree belongs to: kit/<folder>, src/<folder>, src (its own files),
# devserver, or the path itself.
function(layer_of path out)
  if(path MATCHES "^(kit|src)/([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}" PARENT_SCOPE)
  elseif(path MATCHES "^(src|devserver)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "${path}" PARENT_SCOPE)
  endif()
endfunction()

function(may_include from to out)
  set(allowed FALSE)
  if(from STREQUAL to)
    set(allowed TRUE)
  elseif(from STREQUAL "devserver")
    if(to STREQUAL "kit/base")
      set(allowed TRUE)
    endif()
  elseif(DEFINED level_${from} AND DEFINED level_${to})
    if(level_${to} LESS level_${from})
      set(allowed TRUE)
    endif()
  endif()
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${ROOT}"
  "${ROOT}/kit/*.h" "${ROOT}/kit/*.cpp" "${ROOT}/src/*.h" "${ROOT}/src/*.cpp"
  "${ROOT}/devserver/*.h" "${ROOT}/devserver/*.cpp")
list(SORT sources)
set(offences 0)
foreach(source IN LISTS sources)
  layer_of("${source}" from)
  get_filename_component(folder "${source}" DIRECTORY)
  file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    if(included MATCHES "^(kit|src|devserver)/")
      set(target "${included}")
    else()
      # A path relative to the including file.
      get_filename_component(absolute "${ROOT}/${folder}/${included}" ABSOLUTE)
      file(RELATIVE_PATH target "${ROOT}" "${absolute}")
    endif()
    layer_of("${target}" to)
    may_include("${from}" "${to}" allowed)
    if(NOT allowed)
      message("${source} includes \"${included}\": ${from} may not include ${to}")
      math(EXPR offences "${offences} + 1")
    endif()
  endforeach()
endforeach()

if(offences GREATER 0)
  message(FATAL_ERROR "${offences} include(s) point up or across the layers")
endif()
message("${ROOT}: every include of kit/, src/ and devserver/ points down the layers")
