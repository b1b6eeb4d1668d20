# The outside libraries, each behind one target of ours, so a module names what
# it uses the same way in the native build (Debian's packages) and in the browser
# build (WebAssembly builds of the same libraries, made by scripts/web-deps).
#
#   thirdparty::json       nlohmann-json          thirdparty::sqlite   SQLite
#   thirdparty::bullet     Bullet                 thirdparty::recast   Recast, Detour, DetourCrowd
#   thirdparty::freetype   FreeType               thirdparty::stb      stb (header-only)
#   thirdparty::gl         OpenGL ES 3 / WebGL2   thirdparty::sdl2     SDL2's headers (native only)
#   thirdparty::imgui      Dear ImGui, native only: ${TITANS_IMGUI} names it where it is there and is
#                          empty in the browser build, whose sources leave the immediate-mode GUI out

function(titans_third_party name)
  add_library(thirdparty_${name} INTERFACE)
  add_library(thirdparty::${name} ALIAS thirdparty_${name})
  target_link_libraries(thirdparty_${name} INTERFACE ${ARGN})
endfunction()

# Third-party headers are system headers, so our warnings stay strict.
function(titans_third_party_headers name)
  target_include_directories(thirdparty_${name} SYSTEM INTERFACE ${ARGN})
endfunction()

if(EMSCRIPTEN)
  set(TITANS_WEB_DEPS "$ENV{TITANS_WEB_DEPS}" CACHE PATH "The libraries scripts/web-deps built")
  if(NOT TITANS_WEB_DEPS)
    set(TITANS_WEB_DEPS "$ENV{HOME}/.cache/titans-web-deps")
  endif()
  if(NOT EXISTS "${TITANS_WEB_DEPS}/versions.txt")
    message(FATAL_ERROR "The browser build's libraries are not in ${TITANS_WEB_DEPS}: run scripts/web-deps")
  endif()
  set(web_include "${TITANS_WEB_DEPS}/include")
  set(web_lib "${TITANS_WEB_DEPS}/lib")

  titans_third_party(json)
  titans_third_party_headers(json ${web_include})
  titans_third_party(stb ${web_lib}/libstb.a)
  titans_third_party_headers(stb ${web_include}/stb)
  titans_third_party(sqlite ${web_lib}/libsqlite3.a)
  titans_third_party_headers(sqlite ${web_include})
  titans_third_party(freetype ${web_lib}/libfreetype.a)
  titans_third_party_headers(freetype ${web_include}/freetype2)
  titans_third_party(recast ${web_lib}/librecast.a)
  titans_third_party_headers(recast ${web_include}/recastnavigation)
  # Bullet's headers are Debian's: the library was rebuilt from the same release.
  titans_third_party(bullet ${web_lib}/libbullet.a)
  titans_third_party_headers(bullet /usr/include/bullet)
  titans_third_party(gl "-sMIN_WEBGL_VERSION=2" "-sMAX_WEBGL_VERSION=2")
  set(TITANS_IMGUI "")
else()
  find_package(PkgConfig REQUIRED)
  find_package(nlohmann_json REQUIRED)
  find_package(SQLite3 REQUIRED)
  pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
  pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
  pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  pkg_check_modules(SDL2 REQUIRED sdl2)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
  find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
  find_library(RECAST_LIBRARY Recast REQUIRED)
  find_library(DETOUR_LIBRARY Detour REQUIRED)
  find_library(DETOUR_CROWD_LIBRARY DetourCrowd REQUIRED)

  titans_third_party(json nlohmann_json::nlohmann_json)
  titans_third_party(sqlite SQLite::SQLite3)
  titans_third_party(stb PkgConfig::STB)
  titans_third_party(freetype PkgConfig::FREETYPE)
  titans_third_party(bullet BulletDynamics BulletCollision LinearMath)
  titans_third_party_headers(bullet ${BULLET_INCLUDE_DIRS})
  titans_third_party(recast ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})
  titans_third_party_headers(recast ${RECAST_INCLUDE_DIR})
  titans_third_party(gl PkgConfig::EPOXY)
  # Headers only: SDL is opened at run time when a window or a sound device is
  # made (engine/platform/sdl/SdlLibrary), so a headless run loads none of it.
  titans_third_party(sdl2 ${CMAKE_DL_LIBS})
  titans_third_party_headers(sdl2 ${SDL2_INCLUDE_DIRS})
  target_compile_options(thirdparty_sdl2 INTERFACE ${SDL2_CFLAGS_OTHER})
  titans_third_party(imgui PkgConfig::IMGUI)
  target_compile_definitions(thirdparty_imgui INTERFACE TITANS_HAS_IMGUI=1)
  set(TITANS_IMGUI thirdparty::imgui)
endif()
