# Small helpers so each folder's CMakeLists stays a few lines: sources are globbed, so adding a
# file needs no CMake edit.

# nestovo_library(<target> [DEPS <targets...>])
# A static library of every .cpp in the calling folder (an interface library while it has none).
function(nestovo_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    target_compile_options(${target} PRIVATE ${NESTOVO_WARNINGS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# The tests of `target` that `filter` matches, registered when they run (so that a build needs no
# test run) and named as GoogleTest names them, with one label, on SDL's offscreen video and dummy
# audio. Discovery hands each property on as one item, so each property holds one variable.
function(nestovo_discover_tests target filter label)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES TEST_FILTER "${filter}"
    PROPERTIES LABELS ${label} ENVIRONMENT SDL_VIDEODRIVER=offscreen
               ENVIRONMENT_MODIFICATION SDL_AUDIODRIVER=set:dummy)
endfunction()

# nestovo_tests(<name> [DEPS <targets...>] [PROGRAM <filters...>] [SLOW <filters...>])
# One GoogleTest executable <name>_tests from every .cpp in the calling folder, registered with CTest
# under the name GoogleTest gives each test (a parameterised one ends in its case's name, never in
# its value's bytes). Each test carries one label: `slow` for those the SLOW filters match (seconds
# long, whatever they run), `program` for the PROGRAM ones (they run the real game or board as a
# process), and `unit` for all the others, so that `ctest -L unit` is the quick loop. Filters are
# GoogleTest's (`Suite.*`, `Suite.Test`).
function(nestovo_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS;PROGRAM;SLOW" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name}_tests PRIVATE ${PROJECT_SOURCE_DIR})
  # Tests are held to the game's warnings: a slip in a test hides a fault as well as one in the game.
  target_compile_options(${name}_tests PRIVATE ${NESTOVO_WARNINGS})
  target_compile_definitions(${name}_tests PRIVATE
    NESTOVO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    NESTOVO_BUILD_BUNDLE_DIR="${NESTOVO_BUNDLE_DIR}"
    NESTOVO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  string(JOIN ":" program ${ARG_PROGRAM})
  string(JOIN ":" slow ${ARG_SLOW})
  string(JOIN ":" labelled ${ARG_PROGRAM} ${ARG_SLOW})
  set(unit_filter "*")
  if(labelled)
    set(unit_filter "-${labelled}")
  endif()
  nestovo_discover_tests(${name}_tests "${unit_filter}" unit)
  if(program)
    set(program_filter "${program}")
    if(slow)
      set(program_filter "${program}-${slow}")
    endif()
    nestovo_discover_tests(${name}_tests "${program_filter}" program)
  endif()
  if(slow)
    nestovo_discover_tests(${name}_tests "${slow}" slow)
  endif()
endfunction()

# nestovo_add_game_layers()
# The game's layers, lowest first (dependencies point down only); both editions build these.
macro(nestovo_add_game_layers)
  foreach(layer platform/core platform/scene platform/services birds state levels scenes/shared scenes/title
                scenes/level platform/sdl app)
    add_subdirectory(${layer})
  endforeach()
endmacro()
