# The layering check against small trees, one a case, each with the fault it must find (or none).
#   cmake -DCHECK=<layering.cmake> -DWORK=<scratch folder> -P layering_cases.cmake
cmake_minimum_required(VERSION 3.25)

# Each case: a name, the file written, its one line, and what the check says: "ok" for a pass,
# otherwise a piece of its failure message.
set(cases
  "down|zombies/Enemy.cpp|#include \"base/LevelState.h\"|ok"
  "own folder|levels/TriggerFail.h|#include \"levels/SceneController.h\"|ok"
  "engine|weapons/Gun.cpp|#include \"platform/core/World.h\"|ok"
  "commented out|zombies/Enemy.cpp|// #include \"levels/SceneController.h\"|ok"
  "library in the engine|platform/physics/Physics.cpp|#include <btBulletDynamicsCommon.h>|ok"
  "library in the frontend|frontend/Window.cpp|#include <SDL.h>|ok"
  "up one folder|zombies/Enemy.cpp|#include \"weapons/Gun.h\"|zombies/Enemy.cpp: #include \"weapons/Gun.h\": weapons/ sits above zombies/"
  "up to the controller|menus/LevelToUnlock.cpp|#include \"levels/SceneController.h\"|levels/ sits above menus/"
  "up from a header, spaced|weapons/WeaponController.h|  #  include \"player/MobileInputs.h\"|player/ sits above weapons/"
  "game into the scenes|online/Locating.cpp|#include \"scenes/Scenes.h\"|scenes/ sits above online/"
  "engine into the game|platform/core/World.cpp|#include \"base/SavedKeys.h\"|base/ sits above platform/"
  "scenes into the frontend|scenes/Scenes.cpp|#include \"frontend/Window.h\"|frontend/ sits above scenes/"
  "library in the game|weapons/Gun.cpp|#include <btBulletDynamicsCommon.h>|weapons/Gun.cpp: #include <btBulletDynamicsCommon.h>: a library header above platform/"
  "library in the scenes|scenes/Maps.cpp|#include \"sqlite3.h\"|a library header above platform/"
  "folder in no layer|cutscenes/Intro.cpp|#include \"platform/core/World.h\"|cutscenes/: a folder of sources in no layer"
)

set(failed 0)
foreach(c ${cases})
  string(REPLACE "|" ";" c "${c}")
  list(GET c 0 name)
  list(GET c 1 file)
  list(GET c 2 line)
  list(GET c 3 expect)
  file(REMOVE_RECURSE ${WORK})
  file(WRITE ${WORK}/${file} "// a fixture\n${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -DDOT=${WORK}/graph.dot -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake wraps a long message: compare with every run of white space as one space.
  string(REGEX REPLACE "[ \t\n]+" " " said "${out}${err}")
  if(expect STREQUAL "ok")
    if(NOT rc EQUAL 0)
      message(SEND_ERROR "${name}: expected a pass, got: ${said}")
      set(failed 1)
    endif()
  else()
    string(FIND "${said}" "${expect}" at)
    if(rc EQUAL 0 OR at LESS 0)
      message(SEND_ERROR "${name}: expected a failure saying '${expect}', got (status ${rc}): ${said}")
      set(failed 1)
    endif()
  endif()
endforeach()

# The graph that tools/include-graph.sh draws: one labelled edge per pair of folders.
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/weapons/Gun.cpp "#include \"zombies/Enemy.h\"\n#include \"base/DataHandler.h\"\n")
file(WRITE ${WORK}/weapons/Explosions.cpp "#include \"zombies/Enemy.h\"\n#include \"weapons/Gun.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -DDOT=${WORK}/graph.dot -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
file(READ ${WORK}/graph.dot dot)
string(REGEX MATCHALL "->" arrows "${dot}")
list(LENGTH arrows edges)
string(FIND "${dot}" "\"weapons\" -> \"zombies\" [label=\"2\"]" to_zombies)
string(FIND "${dot}" "\"weapons\" -> \"base\" [label=\"1\"]" to_base)
if(NOT rc EQUAL 0 OR NOT edges EQUAL 2 OR to_zombies LESS 0 OR to_base LESS 0)
  message(SEND_ERROR "the graph: expected weapons -> zombies (2) and weapons -> base (1) only, got (status ${rc}):\n${dot}")
  set(failed 1)
endif()

file(REMOVE_RECURSE ${WORK})
if(failed)
  message(FATAL_ERROR "the layering check missed or invented a fault")
endif()
list(LENGTH cases n)
message(STATUS "layering check: ${n} cases and the graph as expected")
