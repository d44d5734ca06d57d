# `horde play` with an SDL2 that lacks its functions first on the library path: status 3 (as
# without a display) and one message naming the library and the missing function.
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${LIBS} DISPLAY=:0
                        ${HORDE} --data-dir ${DATA} play
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 3)
  message(FATAL_ERROR "expected status 3, got ${rc}\nstdout: ${out}\nstderr: ${err}")
endif()
if(NOT err MATCHES "cannot open the game window: SDL video: libSDL2-2.0.so.0 lacks SDL_")
  message(FATAL_ERROR "stderr does not name the unusable library:\n${err}")
endif()
