# Shared build rules. Texts in the sources are UTF-8 and must reach the
# programs as code page 932 bytes, on every compiler.
if(MSVC)
  add_compile_options(/source-charset:utf-8 /execution-charset:.932 /W4)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Clang emits UTF-8 only. Its builds serve the fuzzers, whose checks (a tip
  # fits its field) hold in either encoding; the programs and the byte-exact
  # tests are built with GCC.
  add_compile_options(-Wall -Wextra)
else()
  add_compile_options(-finput-charset=UTF-8 -fexec-charset=CP932 -Wall -Wextra)
endif()

# How the programs' own code sees the Windows headers: lean, strict handle
# types, and the oldest Windows whose calls they make.
set(MORVALEN_WINDOWS_DEFINITIONS WIN32_LEAN_AND_MEAN NOMINMAX STRICT _WIN32_WINNT=0x0501 WINVER=0x0501)

option(MORVALEN_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
option(MORVALEN_SANITIZE "Also build the portable code with ASan and UBSan for the native tests" ON)

# The portable code: plain C++ on plain values, never <windows.h>. On the host
# it is also built a second time with sanitizers (NAME_checked) for the tests,
# so that the benchmarks measure the plain build.
#   morvalen_portable_library(NAME SOURCES files... [DEPENDS portable libraries...])
# Only a program's core/ folder, common/ and the tests' own support hold
# such code, so that the tree shows what may never include <windows.h>.
function(morvalen_portable_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;DEPENDS")
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT folder MATCHES "^(scheduler/core|installer/core|common|tests)$")
    message(FATAL_ERROR "${name}: portable code lives in a core/ folder or common/, not in ${folder}/")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  if(WIN32)
    morvalen_product_flags(${name})
    return()
  endif()
  set(checked_depends)
  foreach(dependency IN LISTS ARG_DEPENDS)
    list(APPEND checked_depends ${dependency}_checked)
  endforeach()
  add_library(${name}_checked STATIC ${ARG_SOURCES})
  target_include_directories(${name}_checked PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}_checked PUBLIC ${checked_depends})
  if(MORVALEN_SANITIZE)
    target_compile_options(${name}_checked PUBLIC -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${name}_checked PUBLIC -fsanitize=address,undefined)
  endif()
  if(MORVALEN_FUZZ)
    # A fuzzer steers by the coverage of the code under test, not only of its
    # own harness.
    target_compile_options(${name}_checked PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# What the shipped programs and their libraries are built with: small, no
# exceptions, no RTTI, no MinGW runtime DLL.
function(morvalen_product_flags target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /O1 /GR- /EHs-c- /Gy)
  else()
    target_compile_options(${target} PRIVATE -Os -fno-exceptions -fno-rtti -fno-threadsafe-statics
      -ffunction-sections -fdata-sections -fno-asynchronous-unwind-tables)
    # Two builds of one commit in different folders give the same bytes: no
    # folder of the build machine in the code (__FILE__, debug names), and no
    # link time in the PE header. Static libraries take no link options, so
    # the linker's reaches only the executables and the DLL.
    target_compile_options(${target} PRIVATE -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
      -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
    target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp)
  endif()
endfunction()

function(morvalen_program target)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/common/program_runtime.cpp)
  morvalen_product_flags(${target})
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  # Terminal-server aware (IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE):
  # on a Remote Desktop Session Host, Windows otherwise gives the program a
  # private Windows folder per user and maps its system files, as for a
  # program that predates the host. The programs keep no file there.
  # https://learn.microsoft.com/en-us/cpp/build/reference/tsaware-create-terminal-server-aware-application
  if(MSVC)
    target_link_options(${target} PRIVATE /TSAWARE)
  else()
    target_link_options(${target} PRIVATE -static -s -Wl,--gc-sections -Wl,--tsaware)
  endif()
endfunction()

# A GoogleTest binary for Windows, run by ctest through Wine as one entry.
function(morvalen_windows_test target)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE gtest_main gmock)
  if(NOT MSVC)
    target_link_options(${target} PRIVATE -static)
  endif()
  add_test(NAME ${target} COMMAND ${target})
endfunction()
