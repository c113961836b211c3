# The browser build (emcmake / the `web` preset): SDL2, SDL2_image, SDL2_mixer, SDL2_ttf,
# freetype and expat come as static libraries from PETALS_WEB_PREFIX, built from Debian's
# source packages by tools/web/sdl_family.sh; emcc's own ports (which download) are never
# named. The run-time assets are the desktop build's (soundgen and artbake run on the
# build machine), packed into petals.data (cmake/web_pack.cmake).
set(PETALS_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "The SDL family built for WebAssembly (tools/web/sdl_family.sh)")
set(PETALS_HOST_ASSETS "${CMAKE_SOURCE_DIR}/build/dev/assets" CACHE PATH
    "The run-time assets a desktop build prepared (cmake --build --preset dev --target petals_assets)")
set(PETALS_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "The folder of static files the build makes")
set(PETALS_HOST_ICONPNG "${CMAKE_SOURCE_DIR}/build/dev/iconpng" CACHE FILEPATH
    "The icon rasterizer a desktop build made (tools/iconpng), run here for the page's icons")

# emcc's optimizer needs acorn, which Debian installs for its own node (node-acorn); a
# node from elsewhere finds it through NODE_PATH.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

set(PETALS_WEB_LIBS SDL2_ttf freetype SDL2_image SDL2_mixer SDL2 expat)
add_library(petals_web_sdl INTERFACE)
foreach(lib ${PETALS_WEB_LIBS})
  set(file ${PETALS_WEB_PREFIX}/lib/lib${lib}.a)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: run tools/web/sdl_family.sh build/web-deps (./dev web does)")
  endif()
  target_link_libraries(petals_web_sdl INTERFACE ${file})
endforeach()
target_include_directories(petals_web_sdl SYSTEM INTERFACE ${PETALS_WEB_PREFIX}/include/SDL2
                           ${PETALS_WEB_PREFIX}/include)
# Exceptions are caught where the desktop catches them (a malformed command line or input
# script's number), and only there: a file compiled to catch sends every call that may
# throw through JavaScript, and with every file so the drawing's hot paths paid for it in
# each frame. Every other file lets an exception pass on to those catches (it would end
# the program anyway). The browsers' own Wasm exceptions would serve as well, but older
# phones' browsers lack them and Chromium carries a switch that turns off the kind this
# toolchain makes.
set_source_files_properties(${CMAKE_SOURCE_DIR}/app/cli.cpp ${CMAKE_SOURCE_DIR}/app/input_script.cpp
                            PROPERTIES COMPILE_OPTIONS -fexceptions)
target_link_options(petals_web_sdl INTERFACE -fexceptions)

# nlohmann's JSON is one header folder: taken from the system without the rest of
# /usr/include, which holds the build machine's headers (json-include holds the links).
find_path(PETALS_JSON_HEADERS nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(PETALS_JSON_INCLUDE ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${PETALS_JSON_INCLUDE})
file(CREATE_LINK ${PETALS_JSON_HEADERS}/nlohmann ${PETALS_JSON_INCLUDE}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${PETALS_JSON_INCLUDE})
# CLI11 likewise: its header folder only.
find_path(PETALS_CLI11_HEADERS CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(CREATE_LINK ${PETALS_CLI11_HEADERS}/CLI ${PETALS_JSON_INCLUDE}/CLI SYMBOLIC)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${PETALS_JSON_INCLUDE})

if(NOT EXISTS ${PETALS_HOST_ASSETS}/sprites/manifest.txt)
  message(FATAL_ERROR "no assets in ${PETALS_HOST_ASSETS}: build the desktop's first "
                      "(cmake --build --preset dev --target petals_assets; ./dev web does)")
endif()
# The game finds its assets at /assets in the page's in-memory files (beside its "binary").
set(PETALS_ASSETS /assets)

# petals.js, petals.wasm and petals.data with the page (index.html), its loader, the web
# app manifest with its icons and the service worker in PETALS_WEB_SITE.
function(petals_web_site)
  set(web ${CMAKE_SOURCE_DIR}/engine/platform/web)
  set(page ${CMAKE_SOURCE_DIR}/app/web)
  add_executable(petals app/web_main.cpp)
  target_link_libraries(petals PRIVATE petals_game petals_warnings)
  set_target_properties(petals PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${PETALS_WEB_SITE})
  # What is packed: the art's baked images (an SVG only where none was baked), the
  # manifest, fonts and sounds; not the icon's other sizes.
  set(packed ${CMAKE_BINARY_DIR}/packed-assets)
  target_link_options(petals PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
    "SHELL:--js-library ${web}/web_library.js"
    "SHELL:--js-library ${web}/web_http.js"
    "SHELL:--pre-js ${page}/tools_pre.js"
    "SHELL:--pre-js ${page}/assets_pre.js"
    "SHELL:--pre-js ${web}/web_pre.js")
  set_property(TARGET petals APPEND PROPERTY LINK_DEPENDS
    ${web}/web_library.js ${web}/web_http.js ${page}/tools_pre.js ${page}/assets_pre.js
    ${web}/web_pre.js)
  file(GLOB_RECURSE host_assets CONFIGURE_DEPENDS ${PETALS_HOST_ASSETS}/*)
  add_custom_command(
    OUTPUT ${packed}/.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${packed}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PETALS_HOST_ASSETS}/sprites ${packed}/sprites
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PETALS_HOST_ASSETS}/fonts ${packed}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PETALS_HOST_ASSETS}/sounds ${packed}/sounds
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packed}/icon
    COMMAND ${CMAKE_COMMAND} -E copy ${PETALS_HOST_ASSETS}/icon/petals-128.png ${packed}/icon/
    COMMAND ${CMAKE_COMMAND} -E touch ${packed}/.stamp
    DEPENDS ${host_assets}
    COMMENT "Assets for the page")
  add_custom_target(petals_packed_assets DEPENDS ${packed}/.stamp)
  # One file that the page's loader asks for beside the wasm, not emscripten's
  # --preload-file package, which is asked for only once petals.js has arrived and run.
  add_custom_command(
    OUTPUT ${PETALS_WEB_SITE}/petals.data
    COMMAND ${CMAKE_COMMAND} -D FROM=${packed} -D TO=${PETALS_WEB_SITE}/petals.data
            -D ROOT=${PETALS_ASSETS} -P ${CMAKE_SOURCE_DIR}/cmake/web_pack.cmake
    DEPENDS ${packed}/.stamp ${CMAKE_SOURCE_DIR}/cmake/web_pack.cmake
    COMMENT "The page's assets, packed"
    VERBATIM)
  add_custom_target(petals_data DEPENDS ${PETALS_WEB_SITE}/petals.data)
  add_dependencies(petals petals_packed_assets petals_data)
  petals_web_icons(icons)
  # The page's files, then the stamp of the whole site (cmake/web_stamp.cmake): the build
  # id in loader.js, every file with its hash in sw.js. It runs again whenever any file
  # of the site changes.
  set(site ${PETALS_WEB_SITE})
  add_custom_command(
    OUTPUT ${site}/index.html ${site}/manifest.webmanifest ${site}/icon.png ${site}/loader.js ${site}/sw.js
    COMMAND ${CMAKE_COMMAND} -E copy ${page}/index.html ${page}/manifest.webmanifest ${site}/
    COMMAND ${CMAKE_COMMAND} -E copy ${PETALS_HOST_ASSETS}/icon/petals-128.png ${site}/icon.png
    COMMAND ${CMAKE_COMMAND} -D SITE=${site} -D LOADER=${page}/loader.js.in -D WORKER=${page}/sw.js.in
            -P ${CMAKE_SOURCE_DIR}/cmake/web_stamp.cmake
    DEPENDS petals ${site}/petals.data ${page}/index.html ${page}/manifest.webmanifest ${page}/loader.js.in
            ${page}/sw.js.in ${CMAKE_SOURCE_DIR}/cmake/web_stamp.cmake
            ${PETALS_HOST_ASSETS}/icon/petals-128.png ${icons}
    COMMENT "The page and its offline copy"
    VERBATIM)
  add_custom_target(petals_site ALL DEPENDS ${site}/sw.js)
endfunction()

# The manifest's icons, from the game's SVG icon with the desktop build's rasterizer: 192
# and 512 pixels as they are; the maskable one and iOS's touch icon opaque, on the
# manifest's background colour, the art inside the safe circle (80 % of the size) that a
# home screen's mask leaves whole. Their paths go to `out`.
function(petals_web_icons out)
  set(manifest ${CMAKE_SOURCE_DIR}/app/web/manifest.webmanifest)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest})
  file(READ ${manifest} json)
  string(JSON fill GET "${json}" background_color)
  if(NOT EXISTS ${PETALS_HOST_ICONPNG})
    message(FATAL_ERROR "${PETALS_HOST_ICONPNG} is missing: build the desktop's first "
                        "(cmake --build --preset dev --target iconpng; ./dev web does)")
  endif()
  set(svg ${CMAKE_SOURCE_DIR}/assets/icon/petals.svg)
  set(pngs)
  foreach(icon "icon-192.png 192" "icon-512.png 512"
               "icon-maskable-512.png 512 --fill ${fill} --inset 10"
               "apple-touch-icon.png 180 --fill ${fill} --inset 10")
    separate_arguments(args UNIX_COMMAND "${icon}")
    list(POP_FRONT args name size)
    add_custom_command(
      OUTPUT ${PETALS_WEB_SITE}/${name}
      COMMAND ${PETALS_HOST_ICONPNG} ${svg} ${size} ${PETALS_WEB_SITE}/${name} ${args}
      DEPENDS ${svg} ${PETALS_HOST_ICONPNG} ${manifest}
      COMMENT "Icon ${name}"
      VERBATIM)
    list(APPEND pngs ${PETALS_WEB_SITE}/${name})
  endforeach()
  set(${out} ${pngs} PARENT_SCOPE)
endfunction()

# The browser benchmark's yardstick (tools/bench/web.sh): a bare SDL page in
# build/web/bare-site, built on demand (cmake --build --preset web --target bare_page).
function(petals_web_bare_page)
  set(site ${CMAKE_BINARY_DIR}/bare-site)
  add_executable(bare_page EXCLUDE_FROM_ALL tools/web/bare_page.cpp)
  target_link_libraries(bare_page PRIVATE petals_web_sdl petals_warnings)
  set_target_properties(bare_page PROPERTIES OUTPUT_NAME bare SUFFIX ".js"
                        RUNTIME_OUTPUT_DIRECTORY ${site})
  target_link_options(bare_page PRIVATE -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web)
  add_custom_command(TARGET bare_page POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tools/web/bare_page.html ${site}/index.html)
endfunction()

# The frame benchmark's scenes in a page (tools/bench/web.sh): bench/scenes.cpp on the
# browser platform, Google Benchmark's part of it from bench/web; built on demand
# (cmake --build --preset web --target bench_page) into build/web/bench-site.
function(petals_web_bench_page)
  set(site ${CMAKE_BINARY_DIR}/bench-site)
  add_executable(bench_page EXCLUDE_FROM_ALL bench/scenes.cpp bench/snapshot_frames.cpp
                                           bench/bench_game.cpp)
  target_include_directories(bench_page PRIVATE ${CMAKE_SOURCE_DIR}/bench/web)
  target_compile_definitions(bench_page PRIVATE PETALS_ASSET_DIR="/assets")
  target_link_libraries(bench_page PRIVATE petals_game petals_warnings)
  set_target_properties(bench_page PROPERTIES OUTPUT_NAME bench SUFFIX ".js"
                        RUNTIME_OUTPUT_DIRECTORY ${site})
  target_link_options(bench_page PRIVATE -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/engine/platform/web/web_library.js"
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/engine/platform/web/web_http.js"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/engine/platform/web/web_pre.js"
    "SHELL:--preload-file ${CMAKE_BINARY_DIR}/packed-assets@/assets")
  add_dependencies(bench_page petals_packed_assets)
  # The page is copied after each link: a change to it links again.
  set_property(TARGET bench_page APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/bench_page.html)
  add_custom_command(TARGET bench_page POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tools/web/bench_page.html ${site}/index.html)
endfunction()
