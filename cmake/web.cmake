# The browser build: the game, the console and the pixel renderer as in the other builds,
# the page's platform: build-web/index.html, with mistero.js and mistero.wasm beside it.
# Needs emscripten (Debian's package will do): cmake --preset web && cmake --build --preset web.

# Of the speaker's parts only the synth and the renderer: the page plays them through Web
# Audio, with no thread and no audio library.
add_library(mistero_speaker_sound STATIC src/platform/audio/square_synth.cpp
    src/platform/audio/tone_renderer.cpp)
target_include_directories(mistero_speaker_sound PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(mistero_speaker_sound PUBLIC mistero_console PRIVATE mistero_warnings)

mistero_library(mistero_web src/platform/web/*.cpp src/platform/web/*.h)
target_link_libraries(mistero_web PUBLIC mistero_console mistero_platform_common
    PRIVATE mistero_vga mistero_speaker_sound)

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
add_executable(mistero_page src/web_main.cpp)
target_compile_options(mistero_page PRIVATE -fexceptions)
target_link_libraries(mistero_page PRIVATE mistero_turns mistero_web mistero_warnings)
set_target_properties(mistero_page PROPERTIES
    OUTPUT_NAME mistero SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
    LINK_DEPENDS ${web_library})
# Debian's emscripten finds its JavaScript tools (acorn) among Debian's Node modules only when
# NODE_PATH names them, whichever way the build is started.
if(EXISTS /usr/share/nodejs)
    set_target_properties(mistero_page PROPERTIES CXX_LINKER_LAUNCHER
        "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs:$ENV{NODE_PATH}")
endif()
# The page itself is ours, as it is: it loads mistero.js, which loads mistero.wasm.
configure_file(web/index.html ${PROJECT_BINARY_DIR}/index.html COPYONLY)
# The waits suspend the program through asyncify (the page's wait is its one asynchronous
# import); the page's calls into it are exported; its memory is fixed, which the picture's
# ImageData over it needs.
target_link_options(mistero_page PRIVATE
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
    --js-library ${web_library})
