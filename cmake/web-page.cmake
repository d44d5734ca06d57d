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
  -sEXPORTED_RUNTIME_METHODS=callMain
  # SDL's audio back-end calls its mixer through dynCall (tools/web/library.js keeps it).
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/tools/web/library.js"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=horde_keep_dyncall
  -sINVOKE_RUN=0
  "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
  "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tests/scripts@/scripts")
file(GLOB horde_web_page CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/page/*)
foreach(f ${horde_web_page})
  get_filename_component(name ${f} NAME)
  configure_file(${f} ${HORDE_WEB_SITE}/${name} COPYONLY)
endforeach()
set_property(TARGET horde APPEND PROPERTY LINK_DEPENDS ${horde_web_page}
             ${CMAKE_SOURCE_DIR}/tools/web/library.js)
