# The web edition: the game compiled with emscripten into nestovo.js + nestovo.wasm, against the
# SDL2 libraries scripts/build-web built into its cache (NESTOVO_WEB_PREFIX). The page, its data
# and the site are put together by scripts/build-web; tests and tools come from the native build.

set(NESTOVO_WEB_PREFIX "" CACHE PATH "Where scripts/build-web installed the emscripten SDL2 libraries")
if(NOT NESTOVO_WEB_PREFIX)
  message(FATAL_ERROR "NESTOVO_WEB_PREFIX is not set: build the web edition with scripts/build-web")
endif()

set(NESTOVO_WARNINGS -Wall -Wextra -Wno-unused-parameter)
# Smallest code rather than fastest: the program is most of what a first visit downloads before
# the title (-Oz: 822 KB as Brotli against -O3's 887 KB), and a frame of play takes well under a
# millisecond either way.
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-Oz" CACHE STRING "" FORCE)
# Any bundle folder compiled into the program is only a fallback; the page passes --bundle.
set(NESTOVO_BUNDLE_DIR "/bundle")
include(GNUInstallDirs)
include(cmake/Nestovo.cmake)

# The game throws and catches C++ exceptions (JSON, the command line).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Header-only libraries, from the links scripts/build-web made to Debian's headers (the whole of
# /usr/include must not be seen by emcc: it holds the host's C library).
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${NESTOVO_WEB_PREFIX}/include")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE "${NESTOVO_WEB_PREFIX}/include")

# SDL2 and its add-ons as static libraries (their .pc files are written by scripts/build-web).
find_package(PkgConfig REQUIRED)
set(ENV{PKG_CONFIG_LIBDIR} "${NESTOVO_WEB_PREFIX}/lib/pkgconfig")
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_mixer SDL2_ttf)
# The page carries its own fonts: no fontconfig.
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)

nestovo_add_game_layers()

target_link_options(nestovo PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sMAX_WEBGL_VERSION=2
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  # The page starts the game once its data has arrived and the saved documents are read back.
  -sEXPORTED_RUNTIME_METHODS=['ccall','cwrap','UTF8ToString','addRunDependency','removeRunDependency']
  -sEXPORTED_FUNCTIONS=['_main','_nestovo_query','_nestovo_page_hidden']
  # SDL's browser audio calls autoResumeAudioContext (which tries once, on the first touchstart:
  # too early for a browser, so web/pre.js tries again on every touchend, click and key), and
  # calls back into the program through dynCall; neither is kept unless named (in a file: their
  # names start with a dollar sign, which no build tool passes on intact).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library-functions.json"
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/pre.js")
set_property(TARGET nestovo APPEND PROPERTY LINK_DEPENDS
  "${PROJECT_SOURCE_DIR}/web/pre.js" "${PROJECT_SOURCE_DIR}/web/library-functions.json")
