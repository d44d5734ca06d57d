# The window layer's libraries: SDL2 (window, GL context, input, audio) and stb for the font.
# GL functions are loaded at run time through SDL_GL_GetProcAddress: no GL library is linked.
find_package(SDL2 REQUIRED CONFIG)
find_path(HORDE_STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)

get_target_property(horde_frontend_kind horde_frontend TYPE)
if(horde_frontend_kind STREQUAL "STATIC_LIBRARY")
  target_include_directories(horde_frontend SYSTEM PRIVATE ${HORDE_STB_INCLUDE_DIR})
  target_link_libraries(horde_frontend PRIVATE SDL2::SDL2)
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
