# Precompiled headers: the system headers most of our files include, parsed
# once for the whole build instead of once per object. Each library takes the
# header of kite_pch_libs (the standard library) or, when it links a Windows
# system library, of kite_pch_windows (with <windows.h>); each test program
# that of kite_pch_tests (the standard library and GoogleTest): REUSE_FROM,
# built with the same flags. <windows.h> only for the libraries that call
# Windows, most of whose files include it anyway: its macros (near, far, ...)
# stay out of the platform-free files and the tests that do not include it.
# Only the C++ files: a C file gets none.
set(kite_pch_std <algorithm> <atomic> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <functional>
                 <list> <map> <memory> <set> <string> <utility> <vector>)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/kite_pch/kite_pch.cpp CONTENT "// The precompiled headers' owner: nothing of its own.\n")
function(kite_pch_owner name)
  set(headers "")
  foreach(header ${ARGN})
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
  add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/kite_pch/kite_pch.cpp)
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()
kite_pch_owner(kite_pch_libs ${kite_pch_std})
kite_pch_owner(kite_pch_windows <windows.h> <mmsystem.h> ${kite_pch_std})
kite_pch_owner(kite_pch_tests ${kite_pch_std} <gtest/gtest.h> <gmock/gmock.h>)
target_link_libraries(kite_pch_tests PRIVATE Deps::gmock)
# The test programs' own files are optimized for debugging (-Og): what they
# test, our libraries, keeps the game's -O2, and a test file's GoogleTest
# templates cost less than half the compile time that way.
set(kite_test_optimize $<$<CONFIG:RelWithDebInfo>:-Og>)
target_compile_options(kite_pch_tests PRIVATE ${kite_test_optimize})

# kite_unity(TARGET source ...)
#   The target's sources compiled together, up to eight to an object (a unity
#   build): each object parses the headers and instantiates their templates once
#   for the batch instead of once per file. A file's anonymous-namespace and
#   static names, its macros and its file-scope "using" lines are seen by the
#   files after it in its batch, so they must not clash, whichever batches the
#   files land in: the unity_names test (tools/check-unity-names.py) fails when
#   two files of a target define the same file-local name. A file that cannot
#   share its object for another reason than a name (a vector kernel file
#   compiles the same kernels as the others, for its own instruction set) says
#   so in a line of its own starting "// Built on its own".
function(kite_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
  foreach(source ${ARGN})
    file(STRINGS ${source} apart LIMIT_COUNT 1 REGEX "^// Built on its own")
    if(apart)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# kite_library(NAME [EXCLUDE file ...] [LIBS ...])
#   A static library of every .cpp and .c in the calling folder but the EXCLUDE
#   files (new files need no CMake edit). Headers are included from the
#   repository root: #include "core/Common.h". LIBS names, of our libraries,
#   those of the folders directly below in the layer table and no other (the
#   links are PUBLIC, so theirs come along); tools/check-layers.py holds the
#   lists to the table. System and third-party libraries go there too.
function(kite_library name)
  cmake_parse_arguments(K "" "" "EXCLUDE;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(file ${K_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    set(pch kite_pch_libs)
    foreach(lib ${K_LIBS})
      if(NOT TARGET ${lib})  # a system library: user32, winmm, ...
        set(pch kite_pch_windows)
      endif()
    endforeach()
    target_precompile_headers(${name} REUSE_FROM ${pch})
    kite_unity(${name} ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${K_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${K_LIBS})
  endif()
endfunction()

# kite_own_screen(TEST ...)
#   Each TEST runs on a screen and in a Wine prefix of its own (a private Xvfb
#   and a fresh copy of a clean prefix, with its own Wine server: see
#   tools/wine-run.sh), so that it can show windows, read pictures from the
#   screen, take the foreground and change the registry while other tests run
#   beside it. For tests whose command goes through tools/wine-run.sh (a
#   Windows program run by CTest, or a script that calls wine-run.sh).
function(kite_own_screen)
  foreach(test ${ARGN})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT VELLAMOR_OWN_SCREEN=${test})
  endforeach()
endfunction()

# kite_test(NAME [DIR dir] [LIBS ...] [TIMEOUT s] [SPLIT suite ...] [BASS target] [OWN_SCREEN] [EVIDENCE])
#   One GoogleTest executable from every .cpp in DIR (default: the calling
#   folder), run by CTest under Wine. The test's working folder is
#   <build>/tests/<NAME>; KITE_SOURCE_DIR names the repository as Wine sees it.
#   SPLIT names slow test suites that CTest runs as tests of their own
#   (NAME.suite), in parallel with NAME, which runs all the other suites.
#   BASS names the form of bass.dll put beside the program (default: bass,
#   the one the game ships).
#   OWN_SCREEN gives each of these tests a screen and a prefix of its own
#   (kite_own_screen): for programs that show windows or start programs that do.
#   EVIDENCE (implied by OWN_SCREEN): a test that fails while a program it
#   started is listed leaves its evidence (tests/support/Evidence.h).
#   TIMEOUT (default 300 s) is the test's limit: tools/wine-run.sh stops a
#   program that runs longer, after keeping what it shows. It counts the share
#   of the machine the program could have had, so on a machine with more work
#   than cores it comes later in wall time; CTest's own limit is only a
#   backstop, far behind, which wine-run.sh is told (VELLAMOR_CTEST_TIMEOUT):
#   however loaded the machine, it stops the program early enough to keep the
#   evidence before CTest's kill.
function(kite_test name)
  cmake_parse_arguments(K "OWN_SCREEN;EVIDENCE" "DIR;TIMEOUT;BASS" "LIBS;SPLIT" ${ARGN})
  if(NOT K_BASS)
    set(K_BASS bass)
  endif()
  if(NOT K_DIR)
    set(K_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT K_TIMEOUT)
    set(K_TIMEOUT 300)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${K_DIR}/*.cpp)
  if(NOT sources)
    message(STATUS "${name}: no sources yet, skipped")
    return()
  endif()
  # Every test program records its result for tools/wine-run.sh (an object
  # library: nothing names the recorder, so a static library would drop it).
  if(NOT TARGET kite_test_result)
    add_library(kite_test_result OBJECT ${PROJECT_SOURCE_DIR}/tests/support/TestResultRecord.cpp)
    target_link_libraries(kite_test_result PRIVATE Deps::gtest)
  endif()
  add_executable(${name} ${sources} $<TARGET_OBJECTS:kite_test_result>)
  # A unity build (kite_unity). A fixture in a file's anonymous namespace is
  # then in an included file, which GCC warns of for a test class deriving from
  # it: no harm in one object.
  kite_unity(${name} ${sources})
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage ${kite_test_optimize})
  target_precompile_headers(${name} REUSE_FROM kite_pch_tests)
  target_link_libraries(${name} PRIVATE ${K_LIBS} Deps::gmock Deps::gtest_main)
  # The evidence of a failed window test, joined the same way.
  if(K_OWN_SCREEN OR K_EVIDENCE)
    if(NOT TARGET kite_test_evidence)
      add_library(kite_test_evidence OBJECT ${PROJECT_SOURCE_DIR}/tests/support/Evidence.cpp
                                            ${PROJECT_SOURCE_DIR}/tests/support/DebugOutput.cpp
                                            ${PROJECT_SOURCE_DIR}/tests/support/ProgramStacks.cpp)
      target_link_libraries(kite_test_evidence PRIVATE kite_graphics Deps::gtest)
      target_compile_definitions(kite_test_evidence PRIVATE KITE_SOURCE_DIR="Z:${PROJECT_SOURCE_DIR}"
                                                            VELLAMOR_DEBUG_DIR="Z:${VELLAMOR_DEBUG_DIR}")
    endif()
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:kite_test_evidence>)
    target_link_libraries(${name} PRIVATE kite_graphics)
  endif()
  target_compile_definitions(${name} PRIVATE KITE_SOURCE_DIR="Z:${PROJECT_SOURCE_DIR}")
  # Programs on the framework load our bass.dll from their own folder.
  add_dependencies(${name} ${K_BASS})
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${K_BASS}> $<TARGET_FILE_DIR:${name}>)
  set(work ${CMAKE_BINARY_DIR}/tests/${name})
  file(MAKE_DIRECTORY ${work})
  set(rest "")
  set(tests ${name})
  foreach(suite ${K_SPLIT})
    add_test(NAME ${name}.${suite} COMMAND ${name} --gtest_filter=${suite}.* WORKING_DIRECTORY ${work})
    string(APPEND rest ":${suite}.*")
    list(APPEND tests ${name}.${suite})
  endforeach()
  if(rest)
    string(SUBSTRING "${rest}" 1 -1 rest)
    add_test(NAME ${name} COMMAND ${name} --gtest_filter=-${rest} WORKING_DIRECTORY ${work})
  else()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${work})
  endif()
  # Behind wine-run.sh's limit at up to twenty times more work than cores,
  # and the evidence then kept (up to five minutes: winedbg attaching and
  # walking every thread on a loaded machine). With still more work the
  # limit would come after it: wine-run.sh then stops the program at the
  # latest moment that leaves the evidence its five minutes and a minute more.
  math(EXPR ctest_limit "${K_TIMEOUT} * 20 + 300")
  foreach(test ${tests})
    set_tests_properties(${test} PROPERTIES TIMEOUT ${ctest_limit})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT VELLAMOR_TEST_LIMIT=${K_TIMEOUT} VELLAMOR_TEST_NAME=${test}
                                                         VELLAMOR_CTEST_TIMEOUT=${ctest_limit})
  endforeach()
  if(K_OWN_SCREEN)
    kite_own_screen(${tests})
  endif()
endfunction()

# kite_link_map(TARGET)
#   The linker writes TARGET's map file beside it (<name>.map): the crash
#   reporter turns code addresses into function names with it.
function(kite_link_map target)
  target_link_options(${target} PRIVATE "-Wl,-Map=$<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.map")
endfunction()

# kite_split_debug(TARGET)
#   After each link, TARGET's debug information and symbol table move to
#   VELLAMOR_DEBUG_DIR/<name>.debug and the program or library itself keeps only
#   a link to that file (its name and checksum): what ships carries no debug
#   information (the crash report names functions from the linker map), while
#   gdb and addr2line still find it
#   (gdb: "symbol-file build/debug/<name>.debug"; addr2line -e build/debug/<name>.debug).
function(kite_split_debug target)
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "kite_split_debug: no objcopy for this toolchain")
  endif()
  file(MAKE_DIRECTORY ${VELLAMOR_DEBUG_DIR})
  set(debug_file ${VELLAMOR_DEBUG_DIR}/$<TARGET_FILE_BASE_NAME:${target}>.debug)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug_file}
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${debug_file} $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
