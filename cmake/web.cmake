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
# Found again at each configure: a new header set (another package version) gets a new folder.
unset(HORDE_WEB_HEADERS CACHE)
find_path(HORDE_WEB_HEADERS tiny_gltf.h REQUIRED)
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
# tinygltf: Debian's header, its implementation (with stb_image's) compiled once here, as
# Debian's shared library does on the desktop.
set(horde_web_gltf_src ${CMAKE_BINARY_DIR}/tinygltf.cpp)
file(WRITE ${horde_web_gltf_src}.in "#define TINYGLTF_IMPLEMENTATION\n#define STB_IMAGE_IMPLEMENTATION\n"
     "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <tiny_gltf.h>\n")
configure_file(${horde_web_gltf_src}.in ${horde_web_gltf_src} COPYONLY)
add_library(horde_web_tinygltf STATIC ${horde_web_gltf_src})
target_include_directories(horde_web_tinygltf SYSTEM PUBLIC ${HORDE_WEB_HEADERS}
                           ${HORDE_WEB_HEADERS}/stb)
add_library(TinyGLTF::TinyGLTF ALIAS horde_web_tinygltf)

