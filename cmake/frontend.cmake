# The window layer's libraries: SDL2 (window, GL context, input, audio) and stb for the font.
# GL functions are loaded at run time through SDL_GL_GetProcAddress: no GL library is linked.
# The browser build links the static SDL2 built from Debian's source (its Emscripten back-end)
# as a plain library: its CMake config would ask for Emscripten's downloaded port (-sUSE_SDL=2).
if(EMSCRIPTEN)
  find_path(HORDE_WEB_SDL2_INCLUDE SDL2/SDL.h REQUIRED)
  find_library(HORDE_WEB_SDL2_LIB SDL2 REQUIRED)
  add_library(horde_web_sdl2 INTERFACE)
  target_include_directories(horde_web_sdl2 SYSTEM INTERFACE ${HORDE_WEB_SDL2_INCLUDE})
  target_link_libraries(horde_web_sdl2 INTERFACE ${HORDE_WEB_SDL2_LIB})
  set(horde_sdl2 horde_web_sdl2)
else()
  find_package(SDL2 REQUIRED CONFIG)
  set(horde_sdl2 SDL2::SDL2)
endif()
find_path(HORDE_STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)

get_target_property(horde_frontend_kind horde_frontend TYPE)
if(horde_frontend_kind STREQUAL "STATIC_LIBRARY")
  target_include_directories(horde_frontend SYSTEM PRIVATE ${HORDE_STB_INCLUDE_DIR})
  # SDL2 is opened when a window or an audio device is (frontend/Sdl.h): its headers only,
  # unless the build links it.
  if(HORDE_DIRECT_LINK)
    target_link_libraries(horde_frontend PRIVATE ${horde_sdl2})
    target_compile_definitions(horde_frontend PRIVATE HORDE_DIRECT_LINK)
  else()
    target_include_directories(horde_frontend SYSTEM PRIVATE
                               $<TARGET_PROPERTY:SDL2::SDL2,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(horde_frontend PRIVATE
                               $<TARGET_PROPERTY:SDL2::SDL2,INTERFACE_COMPILE_DEFINITIONS>)
  endif()
  target_compile_definitions(horde_frontend PRIVATE
    HORDE_FONT_REGULAR="/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    HORDE_FONT_BOLD="/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
endif()

# The render benchmark draws through the window layer.
if(TARGET bench_render)
  target_link_libraries(bench_render PRIVATE horde_frontend SDL2::SDL2)
  add_dependencies(bench_render horde_assets)  # it draws the zombies from their models
endif()

# The window tests include SDL to push synthetic events.
if(TARGET horde_tests_frontend)
  target_link_libraries(horde_tests_frontend PRIVATE SDL2::SDL2)
endif()

# The window tests' LeakSanitizer suppressions (GL driver, X and D-Bus libraries only), set as
# the ENVIRONMENT of every discovered frontend test. Runs after gtest's own include file.
if(TARGET horde_tests_frontend)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR}/tests APPEND PROPERTY TEST_INCLUDE_FILES
               ${CMAKE_SOURCE_DIR}/tests/frontend/lsan_env.cmake)
endif()

# The library tables against the libraries' own functions, in this build's mode and in the
# linked mode of the browser build (the same sources compiled again with HORDE_DIRECT_LINK).
if(TARGET horde_tests_frontend)
  find_package(CURL REQUIRED)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  set(horde_table_srcs ${CMAKE_SOURCE_DIR}/frontend/Sdl.cpp
      ${CMAKE_SOURCE_DIR}/platform/web/internal/Curl.cpp ${CMAKE_SOURCE_DIR}/platform/core/SharedLibrary.cpp)
  foreach(mode loaded linked)
    set(exe horde_tests_tables_${mode})
    add_executable(${exe} ${CMAKE_SOURCE_DIR}/tests/tables/test_library_tables.cpp ${horde_table_srcs})
    target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${exe} PRIVATE SDL2::SDL2 CURL::libcurl ${CMAKE_DL_LIBS} GTest::gtest
                          GTest::gtest_main)
    if(mode STREQUAL "linked")
      target_compile_definitions(${exe} PRIVATE HORDE_DIRECT_LINK)
    endif()
    horde_warnings(${exe})
    gtest_discover_tests(${exe} TEST_PREFIX ${mode}. DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
  endforeach()
endif()
