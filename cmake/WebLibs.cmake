# The libraries of the browser build, compiled with emscripten from Debian's
# source packages by scripts/web/libs.sh into PATHPAIR_WEB_PREFIX. The game's
# targets see them under the same names as the desktop's packages.
set(PATHPAIR_WEB_PREFIX "" CACHE PATH "Where scripts/web/libs.sh installed the browser libraries")
if(NOT EXISTS "${PATHPAIR_WEB_PREFIX}/include/SDL2/SDL.h")
  message(FATAL_ERROR "PATHPAIR_WEB_PREFIX (${PATHPAIR_WEB_PREFIX}) holds no browser libraries: run scripts/web/libs.sh")
endif()
set(PATHPAIR_BENCH OFF CACHE BOOL "" FORCE)
set(PATHPAIR_TESTS OFF CACHE BOOL "" FORCE)

# The toolchain's C++ library lacks <coroutine> and floating-point
# to_chars/from_chars: the compat headers give them.
add_compile_options(-isystem "${CMAKE_CURRENT_SOURCE_DIR}/src/app/web/compat" -fexceptions
  -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions "SHELL:-s DISABLE_EXCEPTION_CATCHING=0")

set(_web_lib "${PATHPAIR_WEB_PREFIX}/lib")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${PATHPAIR_WEB_PREFIX}/include")
add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${_web_lib}/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${PATHPAIR_WEB_PREFIX}/include")
add_library(Threads::Threads INTERFACE IMPORTED)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${PATHPAIR_WEB_PREFIX}/include/SDL2;${PATHPAIR_WEB_PREFIX}/include"
  INTERFACE_LINK_LIBRARIES "${_web_lib}/libSDL2_ttf.a;${_web_lib}/libSDL2_mixer.a;${_web_lib}/libSDL2.a;${_web_lib}/libharfbuzz.a;${_web_lib}/libfreetype.a;${_web_lib}/libpng.a;${_web_lib}/libz.a")
# Sprites are decoded by libpng directly, as on the desktop.
add_library(PkgConfig::PNG INTERFACE IMPORTED)
set_target_properties(PkgConfig::PNG PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${PATHPAIR_WEB_PREFIX}/include"
  INTERFACE_LINK_LIBRARIES "${_web_lib}/libpng.a;${_web_lib}/libz.a")
