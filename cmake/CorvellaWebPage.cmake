# The browser build's program and page, included from app/ when EMSCRIPTEN:
#   build-web/site/  index.html, manifest, service worker, icons, corvella.{js,wasm,data},
#                    corvella-table.data, corvella-later.data, corvella-cjk.data
# The game's files are staged first (tools/web/stage-assets.sh: fonts cut down to the
# characters the texts use, sounds and large pictures packed smaller). What the program
# reads before its first frame is preloaded into its file system as corvella.data; the page
# loads the rest itself (the felt in corvella-table.data while the program starts,
# corvella-later.data, corvella-cjk.data) and tells the program when each lands.
set(CORVELLA_WEB_SITE "${PROJECT_BINARY_DIR}/site")
set(CORVELLA_WEB_STAGE "${PROJECT_BINARY_DIR}/stage")
file(GLOB_RECURSE CORVELLA_WEB_INPUTS CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/assets/* ${PROJECT_SOURCE_DIR}/web/* ${PROJECT_SOURCE_DIR}/tools/web/*)
add_custom_command(OUTPUT ${CORVELLA_WEB_STAGE}/.staged
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/web/stage-assets.sh ${PROJECT_SOURCE_DIR} ${CORVELLA_WEB_STAGE}
  DEPENDS ${CORVELLA_WEB_INPUTS}
  COMMENT "Staging the game's files for the web package")
add_custom_target(corvella_web_stage DEPENDS ${CORVELLA_WEB_STAGE}/.staged)

add_executable(corvella WebMain.cpp)
add_dependencies(corvella corvella_web_stage)
target_link_libraries(corvella PRIVATE corvella_app corvella_warnings)
set_target_properties(corvella PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CORVELLA_WEB_SITE} SUFFIX ".js"
  LINK_DEPENDS "${CORVELLA_WEB_STAGE}/.staged;${PROJECT_SOURCE_DIR}/cmake/WebLibraryFunctions.txt;${PROJECT_SOURCE_DIR}/backends/web/CanvasSize.js")
target_link_options(corvella PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  # The page writes the later packages' files itself (FS_createPath, FS_createDataFile) and
  # holds the start for the Chinese fonts (addRunDependency); the file system exports them.
  -sFORCE_FILESYSTEM=1
  # SDL's renderer uses none of WebGL's extensions; enabling every one the browser has, as
  # emscripten does by default when the context is made, took 60 ms of the start at 4× CPU.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  # SDL's audio opening resumes the browser's audio context and its mixing callback goes
  # through dynCall; this emscripten leaves both out of the link unless asked, and the
  # first touch would then throw instead of opening the sound. (Named in a file: their "$"
  # would not survive the shell.)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/WebLibraryFunctions.txt
  # The canvas is resized with the smaller step first (a turn of the phone makes no
  # in-between buffer of the longer side squared).
  --js-library ${PROJECT_SOURCE_DIR}/backends/web/CanvasSize.js
  --preload-file ${CORVELLA_WEB_STAGE}/files@/)

# The page itself; the service worker's cache name carries the build's fingerprint.
add_custom_command(TARGET corvella POST_BUILD
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/web/make-site.sh ${PROJECT_SOURCE_DIR} ${CORVELLA_WEB_SITE} ${CORVELLA_WEB_STAGE}
  COMMENT "Writing the web page")
