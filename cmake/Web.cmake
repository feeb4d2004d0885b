# The game as a web page: pathpair.js, pathpair.wasm and pathpair.data (the
# art, the authored assets and the fonts at the paths the game looks for
# them, from the directory PATHPAIR_WEB_DATA that scripts/web.sh stages).
# pathpair-test is the same game with the hooks the browser test reads.
set(PATHPAIR_WEB_DATA "" CACHE PATH "The staged files of the page's file system")
if(NOT IS_DIRECTORY "${PATHPAIR_WEB_DATA}")
  message(FATAL_ERROR "PATHPAIR_WEB_DATA (${PATHPAIR_WEB_DATA}) is not a directory: scripts/web.sh stages it")
endif()
file(GLOB_RECURSE PATHPAIR_WEB_DATA_FILES CONFIGURE_DEPENDS ${PATHPAIR_WEB_DATA}/*)
# A profile of the browser names the WebAssembly functions when this is on.
option(PATHPAIR_WEB_PROFILING "Keep function names in the WebAssembly for profiles" OFF)
set(PATHPAIR_WEB_LINK
  -O3 --closure=0
  "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "SHELL:-s INITIAL_MEMORY=67108864"
  "SHELL:-s ENVIRONMENT=web"
  "SHELL:-s FORCE_FILESYSTEM=1"
  "SHELL:-s USE_SDL=0"
  "SHELL:-s MIN_WEBGL_VERSION=1"
  # The renderer draws with WebGL 1 itself, no extension: enabling every one
  # the browser offers (each a round trip to its GPU process) was a fifth of
  # a reload's start.
  "SHELL:-s GL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0"
  "SHELL:-s EXIT_RUNTIME=0"
  # SDL's audio resumes the browser's audio context on the first input.
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_SOURCE_DIR}/cmake/WebLibraryFuncs.json"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=['UTF8ToString','allocateUTF8','FS','IDBFS']"
  -lidbfs.js
  "SHELL:--preload-file ${PATHPAIR_WEB_DATA}@/")
if(PATHPAIR_WEB_PROFILING)
  list(APPEND PATHPAIR_WEB_LINK --profiling-funcs)
endif()
foreach(target pathpair-web pathpair-web-test)
  add_executable(${target} src/app/web/WebMain.cpp)
  target_link_libraries(${target} PRIVATE pathpair_app pathpair_warnings)
  # EM_ASM's JavaScript names its arguments $0, $1...
  target_compile_options(${target} PRIVATE -Wno-dollar-in-identifier-extension)
  target_link_options(${target} PRIVATE ${PATHPAIR_WEB_LINK})
  set_target_properties(${target} PROPERTIES SUFFIX ".js" LINK_DEPENDS "${PATHPAIR_WEB_DATA_FILES}")
endforeach()
set_target_properties(pathpair-web PROPERTIES OUTPUT_NAME pathpair)
set_target_properties(pathpair-web-test PROPERTIES OUTPUT_NAME pathpair-test)
target_compile_definitions(pathpair-web-test PRIVATE PATHPAIR_WEB_TEST_HOOKS)
target_link_options(pathpair-web-test PRIVATE "SHELL:-s EXPORTED_FUNCTIONS=['_main','_pathpair_start','_pathpair_page_hidden','_pathpair_safe_insets','_pathpair_test_pair','_pathpair_test_state','_pathpair_test_where','_pathpair_test_scroll','_malloc','_free']")
target_link_options(pathpair-web PRIVATE "SHELL:-s EXPORTED_FUNCTIONS=['_main','_pathpair_start','_pathpair_page_hidden','_pathpair_safe_insets']")
