# The browser build's libraries, from the web dependency cache named by CORVELLA_WEB_PREFIX
# (tools/web/build.sh passes it; the cache is made by tools/web/build-deps.sh).
set(CORVELLA_WEB_PREFIX "" CACHE PATH "Install folder of the web build's libraries")
if(NOT CORVELLA_WEB_PREFIX OR NOT EXISTS "${CORVELLA_WEB_PREFIX}/lib")
  message(FATAL_ERROR "CORVELLA_WEB_PREFIX must name the folder tools/web/build-deps.sh filled")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${CORVELLA_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${CORVELLA_WEB_PREFIX}")
# emscripten's own system folder has packages for its downloadable SDL2; ours come first.
foreach(package SDL2 SDL2_image SDL2_ttf SDL2_mixer pugixml freetype)
  set(${package}_DIR "${CORVELLA_WEB_PREFIX}/lib/cmake/${package}" CACHE PATH "" FORCE)
endforeach()
set(nlohmann_json_DIR "${CORVELLA_WEB_PREFIX}/share/cmake/nlohmann_json" CACHE PATH "" FORCE)

find_package(nlohmann_json 3 REQUIRED)
find_package(pugixml REQUIRED)
find_package(SDL2 REQUIRED)
# SDL2_image reads PNG with its own reader (stb), yet its package asks for libpng; an empty
# stand-in answers that.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
find_package(SDL2_image REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(SDL2_mixer REQUIRED)
find_library(CORVELLA_WEB_BZ2 bz2 REQUIRED)

# The static packages name their targets "-static"; the game links the plain names.
foreach(pair "SDL2::SDL2;SDL2::SDL2-static" "SDL2_image::SDL2_image;SDL2_image::SDL2_image-static"
             "SDL2_ttf::SDL2_ttf;SDL2_ttf::SDL2_ttf-static" "SDL2_mixer::SDL2_mixer;SDL2_mixer::SDL2_mixer-static")
  list(GET pair 0 plain)
  list(GET pair 1 static)
  if(NOT TARGET ${plain} AND TARGET ${static})
    add_library(${plain} INTERFACE IMPORTED)
    set_target_properties(${plain} PROPERTIES INTERFACE_LINK_LIBRARIES ${static})
  endif()
endforeach()
if(NOT TARGET BZip2::BZip2)
  add_library(BZip2::BZip2 UNKNOWN IMPORTED)
  set_target_properties(BZip2::BZip2 PROPERTIES IMPORTED_LOCATION "${CORVELLA_WEB_BZ2}"
    INTERFACE_INCLUDE_DIRECTORIES "${CORVELLA_WEB_PREFIX}/include")
endif()
# FreeType, which SDL2_ttf needs, is found by the SDL2_ttf package itself.
