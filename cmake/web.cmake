# The browser build: the game, the console and the pixel renderer as in the other builds,
# the page's platform. It makes build-web/site/, the folder a server serves (the page, the
# program, the service worker that keeps them offline, the manifest and the icons), and
# build-web/mistero.html, the whole page in one file that plays when opened from disk.
# Needs emscripten (Debian's package will do): cmake --preset web && cmake --build --preset web.

# Of the speaker's parts the page takes only the synth (mistero_synth): it plays it through Web
# Audio, with no thread and no audio library.
mistero_library(mistero_web src/platform/web/*.cpp src/platform/web/*.h)
target_link_libraries(mistero_web PUBLIC mistero_console
    PRIVATE mistero_vga mistero_synth)
# The worklet's speaker is a module of its own (below), not part of the program.
get_target_property(web_sources mistero_web SOURCES)
list(FILTER web_sources EXCLUDE REGEX "/speaker_worklet\\.cpp$")
set_property(TARGET mistero_web PROPERTY SOURCES ${web_sources})

# The game ends by throwing ProgramExit, which emscripten would turn into an abort unless
# every part of it is built to catch exceptions.
get_property(mistero_game_targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
foreach(target ${mistero_game_targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL STATIC_LIBRARY)
        target_compile_options(${target} PRIVATE -fexceptions)
    endif()
endforeach()

# Debian's emscripten finds its JavaScript tools (acorn) among Debian's Node modules only when
# NODE_PATH names them, whichever way the build is started.
function(mistero_emscripten_link target)
    if(EXISTS /usr/share/nodejs)
        set_target_properties(${target} PROPERTIES CXX_LINKER_LAUNCHER
            "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs:$ENV{NODE_PATH}")
    endif()
endfunction()

# The speaker once more, as a small WebAssembly module with no runtime of its own, for the
# page's AudioWorklet: the same PageSpeaker and synth, so that the audio thread makes the
# native synth's very samples. It takes no imports and allocates nothing; it throws nothing.
add_executable(mistero_speaker_worklet src/platform/web/speaker_worklet.cpp
    src/platform/web/page_speaker.cpp src/platform/synth/square_synth.cpp
    src/platform/synth/tone_renderer.cpp)
target_include_directories(mistero_speaker_worklet PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(mistero_speaker_worklet PRIVATE mistero_warnings)
target_compile_options(mistero_speaker_worklet PRIVATE -fno-exceptions)
set_target_properties(mistero_speaker_worklet PROPERTIES
    OUTPUT_NAME speaker-worklet SUFFIX .wasm RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
mistero_emscripten_link(mistero_speaker_worklet)
target_link_options(mistero_speaker_worklet PRIVATE
    -fno-exceptions -sSTANDALONE_WASM --no-entry -sINITIAL_MEMORY=1MB -sTOTAL_STACK=32KB
    -sALLOW_MEMORY_GROWTH=0)
# The worklet's processor and that module, carried inside the program's script as a library.
set(worklet_library ${PROJECT_BINARY_DIR}/generated/speaker_worklet_library.js)
set(worklet_processor ${PROJECT_SOURCE_DIR}/src/platform/web/speaker_worklet.js)
add_custom_command(OUTPUT ${worklet_library}
    COMMAND ${MISTERO_FONT_PYTHON} ${PROJECT_SOURCE_DIR}/tools/web/make_worklet_library.py
        ${worklet_library} ${worklet_processor} ${PROJECT_BINARY_DIR}/speaker-worklet.wasm
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/web/make_worklet_library.py ${worklet_processor}
        mistero_speaker_worklet
    COMMENT "Carrying the audio worklet in ${worklet_library}" VERBATIM)
add_custom_target(mistero_worklet_library DEPENDS ${worklet_library})

# The page's scripts, plain JavaScript before the program (the page, its on-screen keys, its
# sound, its storage), and the program's calls into them, emscripten's library.
set(web_dir ${PROJECT_SOURCE_DIR}/src/platform/web)
set(page_scripts ${web_dir}/page.js ${web_dir}/page_touch_keys.js ${web_dir}/page_audio.js
    ${web_dir}/page_kept.js)
set(web_library ${web_dir}/page_calls.js)
set(page_script_options)
foreach(script ${page_scripts})
    list(APPEND page_script_options "SHELL:--pre-js ${script}")
endforeach()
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
        LINK_DEPENDS "${page_scripts};${web_library};${worklet_library}")
    add_dependencies(${target} mistero_worklet_library)
    mistero_emscripten_link(${target})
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
        ${page_script_options}
        "SHELL:--js-library ${web_library}"
        "SHELL:--js-library ${worklet_library}"
        ${ARGN})
endfunction()
mistero_page_program(mistero_page mistero)
# The same program with its wasm inside the script, for the single file.
mistero_page_program(mistero_single mistero-single -sSINGLE_FILE=1)
# The tests' program: the same once more with the hooks the page's tests read, as test/mistero.js
# and test/mistero.wasm (the script names its wasm by its own name). It ships nowhere.
set(test_hooks ${PROJECT_SOURCE_DIR}/src/platform/web/page_test_hooks.js)
mistero_page_program(mistero_page_test mistero "SHELL:--js-library ${test_hooks}")
set_target_properties(mistero_page_test PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/test)
set_property(TARGET mistero_page_test APPEND PROPERTY LINK_DEPENDS ${test_hooks})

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
    speaker-worklet.js=${PROJECT_SOURCE_DIR}/src/platform/web/speaker_worklet.js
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
# The tests' copy of the site, the same but for the tests' program.
set(test_site_dir ${PROJECT_BINARY_DIR}/test-site)
list(TRANSFORM site_files REPLACE "^(mistero\\.(js|wasm))=.*$" "\\1=${PROJECT_BINARY_DIR}/test/\\1"
    OUTPUT_VARIABLE test_site_files)
add_custom_command(OUTPUT ${test_site_dir}/sw.js
    COMMAND ${MISTERO_FONT_PYTHON} ${web_tools}/make_site.py ${test_site_dir}
        ${PROJECT_SOURCE_DIR}/web/sw.js ${test_site_files}
    DEPENDS ${web_tools}/make_site.py ${PROJECT_SOURCE_DIR}/web/sw.js ${site_sources}
        mistero_page_test
    COMMENT "Making the tests' site in ${test_site_dir}" VERBATIM)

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
add_custom_target(mistero_site ALL DEPENDS ${site_dir}/sw.js ${single_file}
    ${test_site_dir}/sw.js)
