# Reads the includes and the library links of kit/, src/ and devserver/ under ROOT and fails, naming
# each file and include or link, when a folder includes or links one above it or beside it. Every
# include counts, quoted or in angle brackets, resolved as the compiler finds it. The layers, lowest
# first:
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

# The path inside the tree that an include names, resolved as the compiler resolves it with the
# tree's root on the include path: a quoted include is first looked for beside the including file,
# then (as an include in angle brackets only is) from the root. ".." and "." are followed in either
# form. Empty for an include that is not the tree's (a system or library header in angle brackets).
function(resolve_include folder delimiter included out)
  cmake_path(SET from_root NORMALIZE "${included}")
  set(resolved "")
  if(delimiter STREQUAL "\"")
    cmake_path(SET beside NORMALIZE "${folder}/${included}")
    if(EXISTS "${ROOT}/${beside}" OR NOT from_root MATCHES "^(kit|src|devserver)/")
      set(resolved "${beside}")
    else()
      set(resolved "${from_root}")
    endif()
  elseif(from_root MATCHES "^(kit|src|devserver)/")
    set(resolved "${from_root}")
  endif()
  set(${out} "${resolved}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${ROOT}"
  "${ROOT}/kit/*.h" "${ROOT}/kit/*.cpp" "${ROOT}/src/*.h" "${ROOT}/src/*.cpp"
  "${ROOT}/devserver/*.h" "${ROOT}/devserver/*.cpp")
list(SORT sources)
set(offences 0)
foreach(source IN LISTS sources)
  layer_of("${source}" from)
  get_filename_component(folder "${source}" DIRECTORY)
  file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(delimiter "\"")
      set(included "${CMAKE_MATCH_1}")
      set(written "\"${included}\"")
    elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      set(delimiter "<")
      set(included "${CMAKE_MATCH_1}")
      set(written "<${included}>")
    else()
      continue()
    endif()
    resolve_include("${folder}" "${delimiter}" "${included}" target)
    if(target STREQUAL "")
      continue()
    endif()
    layer_of("${target}" to)
    may_include("${from}" "${to}" allowed)
    if(NOT allowed)
      message("${source} includes ${written}: ${from} may not include ${to}")
      math(EXPR offences "${offences} + 1")
    endif()
  endforeach()
endforeach()

# The libraries each folder's CMakeLists.txt links: kit_<folder> is kit/<folder>, nv_<folder> is
# src/<folder>, devserver is devserver; outside libraries (FFmpeg, SDL2, ...) are no layer's.
function(layer_of_library library out)
  if(library MATCHES "^kit_([a-z]+)$")
    set(${out} "kit/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(library MATCHES "^nv_([a-z]+)$")
    set(${out} "src/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(library STREQUAL "devserver")
    set(${out} "devserver" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE build_files RELATIVE "${ROOT}"
  "${ROOT}/kit/CMakeLists.txt" "${ROOT}/src/CMakeLists.txt" "${ROOT}/devserver/CMakeLists.txt"
  "${ROOT}/kit/*/CMakeLists.txt" "${ROOT}/src/*/CMakeLists.txt")
list(SORT build_files)
foreach(build_file IN LISTS build_files)
  layer_of("${build_file}" from)
  file(READ "${ROOT}/${build_file}" text)
  string(REGEX REPLACE "#[^\n]*" "" text "${text}")
  string(REGEX MATCHALL "target_link_libraries[ \t]*\\([^)]*\\)" calls "${text}")
  foreach(call IN LISTS calls)
    # The words after the linking target's name.
    string(REGEX REPLACE "^target_link_libraries[ \t]*\\([ \t\n]*[^ \t\n)]+" "" call "${call}")
    string(REGEX REPLACE "[ \t\n)]+" ";" words "${call}")
    foreach(library IN LISTS words)
      layer_of_library("${library}" to)
      if(to STREQUAL "")
        continue()
      endif()
      may_include("${from}" "${to}" allowed)
      if(NOT allowed)
        message("${build_file} links ${library}: ${from} may not link ${to}")
        math(EXPR offences "${offences} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(offences GREATER 0)
  message(FATAL_ERROR "${offences} include(s) and link(s) point up or across the layers")
endif()
message("${ROOT}: every include and library link of kit/, src/ and devserver/ points down the layers")
