# The browser build: the game, the console and the pixel renderer as in the other builds,
# the page's platform. It makes build-web/site/, the folder a server serves (the page, the
# program, the service worker that keeps them offline, the manifest and the icons), and
# build-web/mistero.html, the whole page in one file that plays when opened from disk.
# Needs emscripten (Debian's package will do): cmake --preset web && cmake --build --preset web.

# Of the speaker's parts the page takes only the synth (mistero_synth): it plays it through Web
# Audio, with no thread and no audio library.
mistero_library(mistero_web src/platform/web/*.cpp src/platform/web/*.h)
target_link_libraries(mistero_web PUBLIC mistero_console mistero_platform_common
    PRIVATE mistero_vga mistero_synth)

# The game ends by throwing ProgramExit, which emscripten would turn into an abort unless
# every part of it is built to catch exceptions.
get_property(mistero_game_targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
foreach(target ${mistero_game_targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL STATIC_LIBRARY)
        target_compile_options(${target} PRIVATE -fexceptions)
    endif()
endforeach()

set(web_library ${PROJECT_SOURCE_DIR}/src/platform/web/page.js)
# The entry point is compiled once for both programs below.
add_library(mistero_page_main OBJECT src/web_main.cpp)
target_compile_options(mistero_page_main PRIVATE -fexceptions)
target_link_libraries(mistero_page_main PRIVATE mistero_turns mistero_web mistero_warnings)

# The page's program, linked from the same objects as NAME.js (and NAME.wasm unless an
# option puts it inside). The waits suspend the program through asyncify (the page's wait is
# its one asynchronous import); the page's calls into it are exported; its memory is fixed,
# which the picture's ImageData over it needs.
function(mistero_page_program target name)
    add_executable(${target})
    target_link_libraries(${target} PRIVATE mistero_page_main mistero_turns mistero_web)
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME ${name} SUFFIX .js
        RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
        LINK_DEPENDS ${web_library})
    # Debian's emscripten finds its JavaScript tools (acorn) among Debian's Node modules only
    # when NODE_PATH names them, whichever way the build is started.
    if(EXISTS /usr/share/nodejs)
        set_target_properties(${target} PROPERTIES CXX_LINKER_LAUNCHER
            "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs:$ENV{NODE_PATH}")
    endif()
    target_link_options(${target} PRIVATE
        -fexceptions
        -sASYNCIFY
        "-sASYNCIFY_IMPORTS=[\"PageWait\"]"
        -sASYNCIFY_STACK_SIZE=65536
        -sINITIAL_MEMORY=16MB
        -sALLOW_MEMORY_GROWTH=0
        -sENVIRONMENT=web
        -sFILESYSTEM=0
        -sEXIT_RUNTIME=0
        "-sEXPORTED_RUNTIME_METHODS=[]"
        --js-library ${web_library}
        ${ARGN})
endfunction()
mistero_page_program(mistero_page mistero)
# The same program with its wasm inside the script, for the single file.
mistero_page_program(mistero_single mistero-single -sSINGLE_FILE=1)

# The source files of a NAME=PATH list, which the scripts below take; the program's files
# come from its link, for which its target stands (ninja knows no rule for the .wasm).
function(mistero_sources_of result)
    set(paths)
    foreach(pair ${ARGN})
        string(REGEX REPLACE "^[^=]*=" "" path "${pair}")
        if(path AND NOT path MATCHES "^${PROJECT_BINARY_DIR}/")
            list(APPEND paths ${path})
        endif()
    endforeach()
    set(${result} ${paths} PARENT_SCOPE)
endfunction()
# The scripts run with the build host's Python, the one that makes the font.
set(web_tools ${PROJECT_SOURCE_DIR}/tools/web)
set(icons ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor)

# The served folder: the page and its program, the manifest and the icons they name, and the
# service worker, which the script writes with the build's hash and the list of these files.
set(site_dir ${PROJECT_BINARY_DIR}/site)
set(site_files
    index.html=${PROJECT_SOURCE_DIR}/web/index.html
    page.css=${PROJECT_SOURCE_DIR}/web/page.css
    install.js=${PROJECT_SOURCE_DIR}/web/install.js
    mistero.js=${PROJECT_BINARY_DIR}/mistero.js
    mistero.wasm=${PROJECT_BINARY_DIR}/mistero.wasm
    manifest.webmanifest=${PROJECT_SOURCE_DIR}/web/manifest.webmanifest)
foreach(size 32 48 128 256)
    list(APPEND site_files mistero-${size}.png=${icons}/${size}x${size}/apps/mistero.png)
endforeach()
mistero_sources_of(site_sources ${site_files})
add_custom_command(OUTPUT ${site_dir}/sw.js
    COMMAND ${MISTERO_FONT_PYTHON} ${web_tools}/make_site.py ${site_dir}
        ${PROJECT_SOURCE_DIR}/web/sw.js ${site_files}
    DEPENDS ${web_tools}/make_site.py ${PROJECT_SOURCE_DIR}/web/sw.js ${site_sources} mistero_page
    COMMENT "Making the site in ${site_dir}" VERBATIM)

# The single file: the same page with the program, the style and the favicon inside, and
# without the manifest or the service worker, which a page opened from disk cannot have.
set(single_file ${PROJECT_BINARY_DIR}/mistero.html)
set(single_files
    page.css=${PROJECT_SOURCE_DIR}/web/page.css
    mistero.js=${PROJECT_BINARY_DIR}/mistero-single.js
    mistero-32.png=${icons}/32x32/apps/mistero.png
    mistero-256.png= manifest.webmanifest= install.js=)
mistero_sources_of(single_sources ${single_files})
add_custom_command(OUTPUT ${single_file}
    COMMAND ${MISTERO_FONT_PYTHON} ${web_tools}/make_single_file.py ${single_file}
        ${PROJECT_SOURCE_DIR}/web/index.html ${single_files}
    DEPENDS ${web_tools}/make_single_file.py ${PROJECT_SOURCE_DIR}/web/index.html
        ${single_sources} mistero_single
    COMMENT "Making the single file ${single_file}" VERBATIM)
add_custom_target(mistero_site ALL DEPENDS ${site_dir}/sw.js ${single_file})
