# Runs one scenario script on a fresh save folder: cmake -DHORDE=<horde> -DSCRIPT=<file.hs>
# -DDATA=<folder> -P run_script.cmake. DATA is removed and made again first; the settings are
# the file beside the script with the same name and ".toml" when there is one, else none (every
# setting at its default, whatever the user's own settings file says). Fails unless the script
# exits 0. The navigation mesh cache goes to DATA/cache.
foreach(v HORDE SCRIPT DATA)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "run_script.cmake needs -D${v}=...")
  endif()
endforeach()
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
get_filename_component(dir "${SCRIPT}" DIRECTORY)
get_filename_component(name "${SCRIPT}" NAME_WE)
set(settings "${dir}/${name}.toml")
if(NOT EXISTS "${settings}")
  set(settings "${DATA}/no-settings.toml")
endif()
# The navigation mesh cache goes below DATA too, so a run never writes the user's cache folder.
execute_process(COMMAND ${CMAKE_COMMAND} -E env "XDG_CACHE_HOME=${DATA}/cache"
                        "${HORDE}" --data-dir "${DATA}" --settings "${settings}" script "${SCRIPT}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${name}: horde script exited with ${rc}")
endif()
