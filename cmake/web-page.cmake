# The browser build's output: a folder of static files (build/web/site) that any web server can
# host: our own page, the game's .js and .wasm, and the .data bundle of the files the game reads
# (the fonts, the scenario scripts).
set(HORDE_WEB_SITE ${CMAKE_BINARY_DIR}/site)
set_target_properties(horde PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${HORDE_WEB_SITE})
# Emscripten 3.1.6's HTML minifier fails, so the page is ours; its closure compiler is too old.
# The heap grows from 64 MB up to 384 MB at most (phone browsers fail pages far above that).
target_link_options(horde PRIVATE
  --closure=0
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=384MB
  -sEXIT_RUNTIME=0
  # The online extras go through the browser's own requests (platform/web/browser/Worker.cpp).
  -sFETCH=1
  -sEXPORTED_RUNTIME_METHODS=callMain,FS,addRunDependency,removeRunDependency
  # The save folder lives on IDBFS: kept in IndexedDB (tools/web/page/page.js mounts and syncs it).
  -lidbfs.js
  # SDL's audio back-end calls its mixer through dynCall (tools/web/library.js keeps it).
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/tools/web/library.js"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=horde_keep_dyncall
  -sINVOKE_RUN=0
  "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tests/scripts@/scripts"
  # The generated models, where the game looks for them.
  "SHELL:--preload-file ${HORDE_ASSET_DIR}@${HORDE_ASSET_DIR}"
  # The browser tests' own scripts (a save kept across a reload), beside the desktop's.
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tools/web/test/scripts@/scripts")
file(GLOB horde_web_page CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/page/*)
foreach(f ${horde_web_page})
  get_filename_component(name ${f} NAME)
  configure_file(${f} ${HORDE_WEB_SITE}/${name} COPYONLY)
endforeach()
file(GLOB horde_web_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scripts/*
     ${CMAKE_SOURCE_DIR}/tools/web/test/scripts/*)
set_property(TARGET horde APPEND PROPERTY LINK_DEPENDS ${horde_web_page} ${horde_web_scripts}
             ${CMAKE_SOURCE_DIR}/tools/web/library.js)

# The home-screen icons, painted by the game's own icon shapes (tools/web/icons), run under node
# like the asset generator.
add_executable(horde-icons ${CMAKE_SOURCE_DIR}/tools/web/icons/main.cpp)
target_link_libraries(horde-icons PRIVATE horde_scenes horde_game horde_platform)
horde_warnings(horde-icons)
target_link_options(horde-icons PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
                    -sWASM_ASYNC_COMPILATION=0)
set(horde_web_icons ${HORDE_WEB_SITE}/icon-192.png ${HORDE_WEB_SITE}/icon-512.png
    ${HORDE_WEB_SITE}/icon-maskable-512.png)
add_custom_command(OUTPUT ${horde_web_icons}
                   COMMAND ${HORDE_NODE} $<TARGET_FILE:horde-icons> ${HORDE_WEB_SITE}
                   DEPENDS horde-icons
                   COMMENT "Painting the home-screen icons")
add_custom_target(horde_web_icons DEPENDS ${horde_web_icons})
add_dependencies(horde horde_web_icons)
# The service worker of this build: versioned by a hash of every file of the site, written
# after each link of the game (the page's files and icons are in place by then).
add_custom_command(TARGET horde POST_BUILD
                   COMMAND ${HORDE_NODE} ${CMAKE_SOURCE_DIR}/tools/web/offline/stamp.mjs
                           ${HORDE_WEB_SITE} ${CMAKE_SOURCE_DIR}/tools/web/offline/sw.js
                   VERBATIM)
set_property(TARGET horde APPEND PROPERTY LINK_DEPENDS
             ${CMAKE_SOURCE_DIR}/tools/web/offline/sw.js
             ${CMAKE_SOURCE_DIR}/tools/web/offline/stamp.mjs)

# The same game for node (`cmake --build --preset web --target horde-node`): for timing the
# game logic in WebAssembly against the desktop build (`node build/web/horde-node.js sim ...`),
# on the real file system. Not part of the site.
add_executable(horde-node EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/app/main.cpp)
target_link_libraries(horde-node PRIVATE horde_app)
horde_warnings(horde-node)
target_link_options(horde-node PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
                    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=384MB
                    -sWASM_ASYNC_COMPILATION=0 -sFETCH=1
                    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/tools/web/library.js"
                    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=horde_keep_dyncall)
