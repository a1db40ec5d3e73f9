# Folders whose libraries make up the shared library libarvo. Everything
# else (the programs, the plug-in) links libarvo or compiles in what it needs.
set(VW_LIBARVO_FOLDERS common platform devicemodel app)

# vw_library(<target> [SOURCES ...] [DEPS ...])
# A static library made of the folder's own sources (all *.cpp beside the
# CMakeLists.txt unless SOURCES is given). Headers are included by their path
# from the source root: #include "common/Convertible.h". A library of the
# folders above is also a part of libarvo.
function(vw_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" top ${folder})
  if(top IN_LIST VW_LIBARVO_FOLDERS)
    set_property(GLOBAL APPEND PROPERTY VW_LIBARVO_PARTS ${name})
  endif()
endfunction()

# vw_libarvo()
# The shared library libarvo.so: every part recorded by vw_library, whole.
# Called once, after every folder has been added. Its symbols stay visible:
# the programs and the test binaries link it instead of static copies of the
# parts, so one copy of the library is linked once per build.
function(vw_libarvo)
  get_property(parts GLOBAL PROPERTY VW_LIBARVO_PARTS)
  set(objects "")
  set(outside "")
  foreach(part IN LISTS parts)
    list(APPEND objects $<TARGET_OBJECTS:${part}>)
    get_target_property(deps ${part} LINK_LIBRARIES)
    if(deps)
      list(APPEND outside ${deps})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES outside)
  list(REMOVE_ITEM outside ${parts})
  string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" source_root "${PROJECT_SOURCE_DIR}")
  add_library(libarvo SHARED ${objects})
  set_target_properties(libarvo PROPERTIES PREFIX "" OUTPUT_NAME libarvo)
  # The library calls its own functions, not the unoptimised copies of the
  # same inline functions that a test binary holds (a seventh of the tests'
  # time went there), and resolves them without the dynamic loader.
  target_link_options(libarvo PRIVATE "LINKER:-Bsymbolic-functions")
  target_include_directories(libarvo PUBLIC ${PROJECT_SOURCE_DIR})
  # Users of the parts linked these too (tests call zlib themselves).
  target_link_libraries(libarvo PUBLIC ${outside})
  foreach(part IN LISTS parts)
    add_dependencies(libarvo ${part})
    # What the parts ask of their users: options such as warnings, the
    # include folders of the libraries their headers use.
    target_compile_options(libarvo INTERFACE $<TARGET_PROPERTY:${part},INTERFACE_COMPILE_OPTIONS>)
    target_compile_definitions(libarvo INTERFACE $<TARGET_PROPERTY:${part},INTERFACE_COMPILE_DEFINITIONS>)
    # (The source root stays an ordinary include folder: our own headers warn.)
    target_include_directories(libarvo SYSTEM INTERFACE
      "$<FILTER:$<TARGET_PROPERTY:${part},INTERFACE_INCLUDE_DIRECTORIES>,EXCLUDE,^${source_root}$>")
  endforeach()
endfunction()

# vw_link_libarvo(<target> <PUBLIC|PRIVATE|INTERFACE> <deps...>)
# Links the deps, with every part of libarvo among them replaced by libarvo
# itself (a static copy of a part beside libarvo would be a second copy of
# its globals). Deferred to the end of the configuration, when every part is
# known.
function(vw_link_libarvo target scope)
  set(args "")
  foreach(arg IN ITEMS ${target} ${scope} ${ARGN})
    string(APPEND args " [==[${arg}]==]")
  endforeach()
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [==[${PROJECT_SOURCE_DIR}]==] CALL _vw_link_libarvo_now${args})")
endfunction()

function(_vw_link_libarvo_now target scope)
  get_property(parts GLOBAL PROPERTY VW_LIBARVO_PARTS)
  set(deps "")
  set(uses_libarvo FALSE)
  foreach(dep IN LISTS ARGN)
    if(dep IN_LIST parts OR dep STREQUAL "libarvo")
      set(uses_libarvo TRUE)
    else()
      list(APPEND deps ${dep})
    endif()
  endforeach()
  if(uses_libarvo)
    list(PREPEND deps libarvo)
  endif()
  target_link_libraries(${target} ${scope} ${deps})
endfunction()

# vw_test(<target> [SOURCES ...] [DEPS ...] [SHARDS n] [TIMEOUT seconds] [WAITING])
# One test binary per subsystem; all *.cpp of the tests/ folder unless
# SOURCES is given. It links libarvo in place of the library parts named in
# DEPS. ctest runs it as SHARDS entries side by side (GoogleTest's own
# sharding: entry i of n runs every n-th test), each with a private state,
# settings, lock and temporary folder, so no two entries share a file; tests
# inside one entry still run one after another in one process. SHARDS comes
# from the binary's measured CPU time: an entry should stay well under a
# minute on a two-core machine. TIMEOUT (default 600 s, ten times the CPU
# time of the largest entry on a machine loaded three times over) is per entry.
# WAITING: the binary spends most of its time waiting on other processes or
# the network; ctest starts it early, so that its waits overlap others' work.
# ALONE: test suites that run as an entry of their own, "<target>-<suite>",
# and in no shard: a long test shows its own time against its own TIMEOUT.
function(vw_test name)
  if(NOT VW_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "WAITING" "SHARDS;TIMEOUT" "SOURCES;DEPS;ALONE" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  # Every test file parses gtest and gmock again: larger batches still for
  # the tests.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 64)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  _vw_test_compile_options(${name})
  _vw_test_headers()
  target_precompile_headers(${name} REUSE_FROM vw_test_headers)
  vw_link_libarvo(${name} PRIVATE ${ARG_DEPS})
  set(shardFilter "")
  set(alone "")
  foreach(suite IN LISTS ARG_ALONE)
    list(APPEND alone "${suite}.*")
  endforeach()
  if(alone)
    list(JOIN alone ":" alone)
    set(shardFilter "GTEST_FILTER=-${alone}")
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    if(ARG_SHARDS EQUAL 1)
      set(entry ${name})
    else()
      math(EXPR number "${shard} + 1")
      set(entry "${name}-${number}-of-${ARG_SHARDS}")
    endif()
    set(gtest "GTEST_SHARD_INDEX=${shard}" "GTEST_TOTAL_SHARDS=${ARG_SHARDS}" ${shardFilter})
    _vw_test_entry(${name} ${entry} "${gtest}")
  endforeach()
  foreach(suite IN LISTS ARG_ALONE)
    _vw_test_entry(${name} "${name}-${suite}" "GTEST_FILTER=${suite}.*")
  endforeach()
endfunction()

# One ctest entry of a test binary, with its private folders and the
# GoogleTest settings given.
macro(_vw_test_entry name entry gtest)
  set(state ${CMAKE_BINARY_DIR}/test-state/${entry})
  # The temporary folder must exist before the test asks for it.
  file(MAKE_DIRECTORY ${state}/tmp)
  add_test(NAME ${entry} COMMAND ${name})
  set_tests_properties(${entry} PROPERTIES
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    ENVIRONMENT "VW_STATE_DIR=${state}/state;VW_CONFIG_DIR=${state}/config;VW_LOCK_DIR=${state}/locks;TMPDIR=${state}/tmp;VW_SOURCE_DIR=${PROJECT_SOURCE_DIR};${gtest}"
    TIMEOUT ${ARG_TIMEOUT})
  if(ARG_WAITING)
    # Before the other gtest entries (the browser entries come first).
    set_tests_properties(${entry} PROPERTIES COST 100)
  endif()
endmacro()

# vw_test_uses(<test> <targets...>)
# Programs and plug-ins that the test binary starts or loads: built before
# the binary is linked. Not a target dependency, which would hold back the
# compilation of the binary's own sources until the programs, and so all
# of libarvo, were linked: the largest test batches then compiled last, on
# one core.
function(vw_test_uses name)
  foreach(used IN LISTS ARGN)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${used}>)
  endforeach()
endfunction()

# What every test binary is compiled with; the shared precompiled header
# below must be compiled alike.
function(_vw_test_compile_options name)
  target_link_libraries(${name} PRIVATE GTest::gmock GTest::gtest_main)
  if(VW_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Optimised with the sanitizers, GCC misreads libstdc++'s regex
    # automaton, inlined into the tests, as uninitialised.
    target_compile_options(${name} PRIVATE -Wno-maybe-uninitialized)
  endif()
  if(VW_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
    # Test code runs once per test, the library's code many times: the tests
    # compile unoptimised (half the compile time of -O1 under the sanitizers)
    # while libarvo keeps -Og. A later -O wins over the folder's -Og. Without
    # line tables too (a third less time): a failed assertion names its own
    # line, and a sanitizer report still names the test's functions.
    target_compile_options(${name} PRIVATE -O0 -g0)
  endif()
endfunction()

# The headers every test batch parsed again, with their templates: the test
# framework, the standard library and the JSON library, precompiled once
# for all test binaries (a sixth of a test batch's compile time). Only
# outside headers: a change of our own then rebuilds no header.
function(_vw_test_headers)
  if(TARGET vw_test_headers)
    return()
  endif()
  add_executable(vw_test_headers EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/TestHeaders.cpp)
  _vw_test_compile_options(vw_test_headers)
  target_link_libraries(vw_test_headers PRIVATE nlohmann_json::nlohmann_json)
  target_precompile_headers(vw_test_headers PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <chrono> <cstdio> <cstdlib> <cstring> <filesystem> <fstream> <functional> <map> <memory>
    <set> <sstream> <string> <thread> <utility> <vector>
    <nlohmann/json.hpp>)
endfunction()

# vw_embed_file(<target> <input> <symbol>)
# Builds the file's bytes into the target as `<symbol>[]` and `<symbol>Size`.
function(vw_embed_file target input symbol)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
