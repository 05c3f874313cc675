# The two programs of the browser build.
#
# pinfall_node.js: the command-line program under node, on the real file system (the bot and
# headless runs in CI). pinfall.js + pinfall.wasm + pinfall.data: the game for the page
# (web/index.html), its frame loop driven by the browser, the save on IndexedDB.
# SDL's browser back-end needs two of emscripten's JavaScript helpers linked in; their names
# start with '$', which no quoting survives on its way through CMake, so they sit in a file.
# -Wl,-O1: the linker's -O2 merges a string into the tail of a longer one, and this emscripten
# then finds no JavaScript for an EM_ASM block of SDL's that starts inside another.
set(pf_web_link_common -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web_library_funcs.json
                       -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -Wl,-O1)

add_executable(pinfall_node app/main.cpp)
target_link_libraries(pinfall_node PRIVATE pinfall_app)
target_link_options(pinfall_node PRIVATE ${pf_web_link_common} -sNODERAWFS=1 -sENVIRONMENT=node
                    -sEXIT_RUNTIME=1 --pre-js ${CMAKE_SOURCE_DIR}/cmake/web_node_pre.js)
set_property(TARGET pinfall_node APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/web_node_pre.js)

file(GLOB pf_web_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/*.cpp)
add_executable(pinfall ${pf_web_srcs})
target_link_libraries(pinfall PRIVATE pinfall_app)
target_include_directories(pinfall PRIVATE ${CMAKE_SOURCE_DIR})
set(pf_fonts /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf
             /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
# SHELL: keeps the repeated --preload-file from being folded into one.
set(pf_preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
foreach(font ${pf_fonts})
  # The same path as natively, so the font lookup needs no change.
  list(APPEND pf_preload "SHELL:--preload-file ${font}@${font}")
endforeach()
target_link_options(pinfall PRIVATE ${pf_web_link_common} ${pf_preload} -lidbfs.js
                    --pre-js ${CMAKE_SOURCE_DIR}/app/web/save_mirror.js
                    -sENVIRONMENT=web
                    -sEXPORTED_FUNCTIONS=['_main','_pf_bot_start','_pf_web_status','_pf_web_save_state']
                    -sEXPORTED_RUNTIME_METHODS=['ccall','cwrap','UTF8ToString','FS'])
set_property(TARGET pinfall APPEND PROPERTY LINK_DEPENDS ${pf_fonts}
                                                            ${CMAKE_SOURCE_DIR}/app/web/save_mirror.js)

# The page and its script sit beside the program.
add_custom_command(TARGET pinfall POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html
                           ${CMAKE_SOURCE_DIR}/web/pinfall-page.js $<TARGET_FILE_DIR:pinfall>)
