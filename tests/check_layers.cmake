# Fails when a folder of src/ is not compiled into exactly its one target,
# when a file includes from a folder above its own (or from another front
# end), in quotes or in angle brackets, or when a file of the core library
# includes a Qt header that is not Qt Core's.
# -DSOURCE_DIR=<src> -DQTCORE_INCLUDES=<Qt Core's include folders>
# -D<target>_SOURCES=<that target's sources> for every target named below.

# Folders from the bottom up, each with the one target it is compiled into.
set(layers
  core/platform mokuji_core
  core/text mokuji_core
  core/vb mokuji_core
  core/settings mokuji_core
  core/state mokuji_core
  core/launch mokuji_core
  gui/services mokuji_gui
  gui/grid mokuji_gui
  gui/panes mokuji_gui
  gui/dialogs mokuji_gui
  gui/window mokuji_gui
  apps/mokuji mokuji
  apps/mokuji-index mokuji-index
  apps/mokuji-lsp mokuji_lsp
  apps/mokuji-lsp/tool mokuji-lsp)

set(order "")
set(targets "")
list(LENGTH layers count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET layers ${i} folder)
  list(GET layers ${j} target)
  list(APPEND order ${folder})
  set(target_of_${folder} ${target})
  list(APPEND targets ${target})
endforeach()
list(REMOVE_DUPLICATES targets)

# Which target lists each file; a file listed by two targets is an error.
set(errors "")
foreach(target IN LISTS targets)
  foreach(source IN LISTS ${target}_SOURCES)
    if(IS_ABSOLUTE ${source})
      file(RELATIVE_PATH source ${SOURCE_DIR} ${source})
    endif()
    # Generated in the build tree (a translation two tools embed): no folder of src/.
    if(source MATCHES "^\\.\\./")
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${source}" key)
    if(DEFINED listed_${key})
      string(APPEND errors "${source}: in ${listed_${key}} and ${target}\n")
    endif()
    set(listed_${key} ${target})
  endforeach()
endforeach()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(rel IN LISTS files)
  get_filename_component(folder ${rel} DIRECTORY)
  list(FIND order "${folder}" level)
  if(level EQUAL -1)
    string(APPEND errors "${rel}: its folder is no layer of a library or front end\n")
    continue()
  endif()
  set(target ${target_of_${folder}})
  string(MAKE_C_IDENTIFIER "${rel}" key)
  if(NOT DEFINED listed_${key})
    string(APPEND errors "${rel}: compiled into no target (its folder is ${target}'s)\n")
  elseif(NOT listed_${key} STREQUAL target)
    string(APPEND errors "${rel}: compiled into ${listed_${key}}, its folder is ${target}'s\n")
  endif()

  file(STRINGS ${SOURCE_DIR}/${rel} includes REGEX "^#include [\"<]")
  foreach(line IN LISTS includes)
    # A project header named in angle brackets obeys the same order.
    set(used_folder "")
    if(line MATCHES "^#include \"(.+)/[^/]+\"")
      set(used_folder ${CMAKE_MATCH_1})
    elseif(line MATCHES "^#include <((core|gui|apps)(/.+)?)/[^/]+>")
      set(used_folder ${CMAKE_MATCH_1})
    endif()
    if(used_folder)
      list(FIND order "${used_folder}" used)
      if(used EQUAL -1)
        string(APPEND errors "${rel}: ${line} (no layer)\n")
      elseif(used GREATER level)
        string(APPEND errors "${rel}: ${line} (from a folder above)\n")
      # A program's tool/ folder is its main() over the library above it.
      elseif(folder MATCHES "^apps/" AND used_folder MATCHES "^apps/"
             AND NOT used_folder STREQUAL folder AND NOT folder STREQUAL "${used_folder}/tool")
        string(APPEND errors "${rel}: ${line} (from another front end)\n")
      endif()
    elseif(target STREQUAL "mokuji_core" AND line MATCHES "^#include <(Q[A-Za-z/]*)>")
      set(header ${CMAKE_MATCH_1})
      set(found FALSE)
      foreach(dir IN LISTS QTCORE_INCLUDES)
        if(EXISTS ${dir}/${header} AND (NOT header MATCHES "/" OR header MATCHES "^QtCore/"))
          set(found TRUE)
        endif()
      endforeach()
      if(NOT found)
        string(APPEND errors "${rel}: ${line} (not Qt Core)\n")
      endif()
    endif()
  endforeach()
endforeach()
if(errors)
  message(FATAL_ERROR "Folders and layers:\n${errors}")
endif()
message(STATUS "layers: every folder in its one target, every include points down")
