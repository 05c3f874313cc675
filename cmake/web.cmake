# The browser build (emcmake / the "web" preset): the libraries come from the prefix that
# scripts/web/build-deps.sh fills from Debian's source packages; the header-only packages
# (nlohmann-json, stb) are the host's own, seen through a folder of links so none of the
# host's C library headers come into view.
set(PF_WEB_DEPS "$ENV{PINFALL_WEB_DEPS}" CACHE PATH "Prefix of SDL2, Bullet and SQLite built for the browser")
foreach(lib SDL2 BulletDynamics sqlite3)
  if(NOT EXISTS "${PF_WEB_DEPS}/lib/lib${lib}.a")
    message(FATAL_ERROR "web build: ${PF_WEB_DEPS}/lib/lib${lib}.a is missing; "
                        "run scripts/web.sh (it builds the libraries and sets PINFALL_WEB_DEPS)")
  endif()
endforeach()
foreach(dir nlohmann stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "web build: /usr/include/${dir} is missing; run scripts/install-deps.sh")
  endif()
endforeach()

set(pf_host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${pf_host_headers})
foreach(dir nlohmann stb)
  if(NOT EXISTS ${pf_host_headers}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${pf_host_headers}/${dir} SYMBOLIC)
  endif()
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${pf_host_headers})
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB SYSTEM INTERFACE ${pf_host_headers} ${pf_host_headers}/stb)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE ${PF_WEB_DEPS}/include/SDL2 ${PF_WEB_DEPS}/include)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${PF_WEB_DEPS}/lib/libSDL2.a)
add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${PF_WEB_DEPS}/include/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE ${PF_WEB_DEPS}/lib/libBulletDynamics.a
                      ${PF_WEB_DEPS}/lib/libBulletCollision.a ${PF_WEB_DEPS}/lib/libLinearMath.a)
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE ${PF_WEB_DEPS}/include)
target_link_libraries(SQLite::SQLite3 INTERFACE ${PF_WEB_DEPS}/lib/libsqlite3.a)
# The browser has WebGL2 through emscripten's GLES 3.0 headers, and no threads.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)

# The loaders catch exceptions.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
