# The generated art: pathpair-artgen draws the sprites and synthesises the
# sounds into ${CMAKE_BINARY_DIR}/art at build time, so no image or sound
# file sits in the repository. It also checks every emoji the authored files
# name (assets/*.json) against the emoji font and fails the build on a gap.

find_file(PATHPAIR_ROUNDED_FONT Comfortaa-Bold.ttf
  PATHS /usr/share/fonts/truetype/comfortaa /usr/share/fonts/truetype /usr/share/fonts
  PATH_SUFFIXES comfortaa NO_DEFAULT_PATH REQUIRED)
find_file(PATHPAIR_EMOJI_FONT NotoColorEmoji.ttf
  PATHS /usr/share/fonts/truetype/noto /usr/share/fonts/truetype /usr/share/fonts
  PATH_SUFFIXES noto NO_DEFAULT_PATH REQUIRED)

file(GLOB PATHPAIR_ARTGEN_SOURCES CONFIGURE_DEPENDS src/app/artgen/*.cpp)
add_executable(pathpair-artgen ${PATHPAIR_ARTGEN_SOURCES})
target_link_libraries(pathpair-artgen PRIVATE pathpair_game pathpair_sdl PkgConfig::SDL2 pathpair_warnings)

# PATHPAIR_ART_DIR is where the backend looks for the art in the build tree.
set(PATHPAIR_PICTURES ${CMAKE_CURRENT_SOURCE_DIR}/assets/pictures.json)
# The other authored files may name emoji too (the fairies): each is checked.
file(GLOB PATHPAIR_EMOJI_ASSETS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/*.json)
list(REMOVE_ITEM PATHPAIR_EMOJI_ASSETS ${PATHPAIR_PICTURES})
set(PATHPAIR_EMOJI_ARGS)
foreach(f ${PATHPAIR_EMOJI_ASSETS})
  list(APPEND PATHPAIR_EMOJI_ARGS --emoji-in ${f})
endforeach()
add_custom_command(
  OUTPUT ${PATHPAIR_ART_DIR}/generated.stamp
  COMMAND pathpair-artgen --out ${PATHPAIR_ART_DIR} --rounded-font ${PATHPAIR_ROUNDED_FONT}
          --pictures ${PATHPAIR_PICTURES} ${PATHPAIR_EMOJI_ARGS} --emoji-font ${PATHPAIR_EMOJI_FONT}
  COMMAND ${CMAKE_COMMAND} -E touch ${PATHPAIR_ART_DIR}/generated.stamp
  DEPENDS pathpair-artgen ${PATHPAIR_PICTURES} ${PATHPAIR_EMOJI_ASSETS}
  COMMENT "Drawing the sprites, synthesising the sounds, checking the emoji pictures"
  VERBATIM)
add_custom_target(pathpair_art ALL DEPENDS ${PATHPAIR_ART_DIR}/generated.stamp)
add_dependencies(pathpair pathpair_art)
add_dependencies(pathpair-screens pathpair_art)
