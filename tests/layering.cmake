# The layering check: every include points down the stack of folders, and the game logic and the
# scenes include no library header (they reach the libraries only through platform/).
#   cmake -DROOT=<source folder> [-DDOT=<file>] -P layering.cmake
# Fails, naming each offending line, when a file of a folder includes a header of a folder above
# it or a library header where none may be, and names a folder of sources that is in no layer. With DOT it also writes the include graph between
# the folders (an edge per including folder and included folder, labelled with the number of
# include lines) for tools/include-graph.sh to draw.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "layering.cmake needs -DROOT=<source folder>")
endif()

# The folders from the bottom up. A file may include headers of its own folder and of the folders
# before it, never of one after it. Each game folder is its own library linked the same way
# (CMakeLists.txt): base holds what every game folder shares; the player rig sits on the game's
# top, since its body reports a death to the level controller and its touch controls reach the
# weapon in hand.
set(layers platform base zombies weapons menus online levels player scenes frontend app)
# Folders that reach the libraries only through platform/.
set(no_library_headers base zombies weapons menus online levels player scenes)
set(library_header "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL|GL/|GLES|bullet/|bt[A-Z]|Bullet|Recast|Detour|DetourCrowd|curl/|sqlite3|nlohmann/|stb_|toml|png[.]h|jpeglib|zlib|tiny_gltf)")

set(bad "")
set(edges "")
# A folder of sources that is in no layer would go unchecked: name it instead.
file(GLOB tops RELATIVE ${ROOT} ${ROOT}/*)
foreach(top ${tops})
  if(NOT IS_DIRECTORY ${ROOT}/${top} OR top IN_LIST layers OR top MATCHES "^([.].*|build|tests|bench|tools|cmake|docs)$")
    continue()
  endif()
  file(GLOB_RECURSE sources ${ROOT}/${top}/*.h ${ROOT}/${top}/*.hpp ${ROOT}/${top}/*.cpp)
  if(sources)
    list(APPEND bad "${top}/: a folder of sources in no layer (add it to the layers of tests/layering.cmake)")
  endif()
endforeach()
foreach(dir ${layers})
  list(FIND layers ${dir} rank)
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.hpp ${ROOT}/${dir}/*.cpp)
  list(SORT files)
  foreach(f ${files})
    file(STRINGS ${ROOT}/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${includes})
      if(dir IN_LIST no_library_headers AND line MATCHES "${library_header}")
        list(APPEND bad "${f}: ${line}: a library header above platform/")
      endif()
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/[^\"]*\"")
        continue()
      endif()
      set(to ${CMAKE_MATCH_1})
      list(FIND layers ${to} to_rank)
      if(to_rank LESS 0 OR to STREQUAL dir)
        continue()
      endif()
      list(APPEND edges "${dir}>${to}")
      if(to_rank GREATER rank)
        list(APPEND bad "${f}: ${line}: ${to}/ sits above ${dir}/")
      endif()
    endforeach()
  endforeach()
endforeach()

if(DOT)
  set(dot "digraph includes {\n  node [shape=box, fontname=\"sans\"];\n  edge [fontname=\"sans\", fontsize=10];\n")
  foreach(dir ${layers})
    string(APPEND dot "  \"${dir}\";\n")
  endforeach()
  set(seen "")
  foreach(e ${edges})
    if(e IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${e})
    set(n 0)
    foreach(other ${edges})
      if(other STREQUAL e)
        math(EXPR n "${n} + 1")
      endif()
    endforeach()
    string(REPLACE ">" ";" pair ${e})
    list(GET pair 0 from)
    list(GET pair 1 to)
    string(APPEND dot "  \"${from}\" -> \"${to}\" [label=\"${n}\"];\n")
  endforeach()
  string(APPEND dot "}\n")
  file(WRITE ${DOT} "${dot}")
endif()

if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  string(REPLACE ";" " " order "${layers}")
  message(FATAL_ERROR "includes against the layers (bottom up: ${order}):\n${bad}")
endif()
string(REPLACE ";" " " order "${layers}")
message(STATUS "layering ok: every include points down (bottom up: ${order})")
