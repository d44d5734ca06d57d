# The browser build (the `web` preset, Emscripten): the WebAssembly libraries from
# tools/web/build-deps.sh (Debian's sources, cached outside the checkout), found in their
# prefixes instead of the system's; threads, curl and the desktop opener stay out.
set(HORDE_WEB_DEPS_FILE ${CMAKE_BINARY_DIR}/web-deps.cmake)
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/web/build-deps.sh ${HORDE_WEB_DEPS_FILE}
                RESULT_VARIABLE horde_web_deps_rc)
if(NOT horde_web_deps_rc EQUAL 0)
  message(FATAL_ERROR "tools/web/build-deps.sh failed: the WebAssembly libraries are missing")
endif()
include(${HORDE_WEB_DEPS_FILE})
list(APPEND CMAKE_FIND_ROOT_PATH ${HORDE_WEB_PREFIXES})
list(APPEND CMAKE_PREFIX_PATH ${HORDE_WEB_PREFIXES})

# C++ exceptions carry the engine's missing-reference error to the boundary that catches it.
# WebAssembly's own exceptions (every current browser has them): JavaScript-based ones would
# route each call under a try or a destructor through JavaScript.
add_compile_options(-fwasm-exceptions)
# Its clang 14 finds the coroutine library in std::experimental (platform/core/Coroutine.h) and
# warns that later versions will not.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# Header-only libraries, copied from Debian's packages by the dependency script.
find_path(HORDE_WEB_HEADERS nlohmann/json.hpp REQUIRED)
add_library(horde_web_json INTERFACE)
target_include_directories(horde_web_json SYSTEM INTERFACE ${HORDE_WEB_HEADERS})
add_library(nlohmann_json::nlohmann_json ALIAS horde_web_json)
add_library(horde_web_toml INTERFACE)
target_include_directories(horde_web_toml SYSTEM INTERFACE ${HORDE_WEB_HEADERS})
target_compile_definitions(horde_web_toml INTERFACE TOML_HEADER_ONLY=1 TOML_EXCEPTIONS=1)
add_library(tomlplusplus::tomlplusplus ALIAS horde_web_toml)
add_library(horde_web_cli11 INTERFACE)
target_include_directories(horde_web_cli11 SYSTEM INTERFACE ${HORDE_WEB_HEADERS})
add_library(CLI11::CLI11 ALIAS horde_web_cli11)
