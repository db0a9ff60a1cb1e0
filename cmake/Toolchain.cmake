# Compiler settings shared by every target: warnings (errors with PRISMVALE_WERROR), ccache, mold, compressed debug
# information, sanitizers.

find_program(PRISMVALE_CCACHE ccache)
if(PRISMVALE_CCACHE)
  # The precompiled header is only cacheable when ccache may overlook its timestamps and defines, and clang leaves
  # the timestamp out of the header it writes.
  set(PRISMVALE_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
                         ${PRISMVALE_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${PRISMVALE_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${PRISMVALE_LAUNCHER})
  add_compile_options(-Xclang -fno-pch-timestamp)
endif()

find_program(PRISMVALE_MOLD mold)
if(PRISMVALE_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# Every executable links the whole game, so its debug information is written compressed: a build takes a third of the
# disk it would otherwise.
add_compile_options(-gz)
add_link_options(-gz)

# CI builds with warnings as errors (.ci/run); elsewhere a newer compiler's new warning must not stop a build.
option(PRISMVALE_WERROR "Treat warnings as errors" OFF)
add_library(prismvale_options INTERFACE)
target_compile_options(prismvale_options INTERFACE
  -Wall -Wextra -Wpedantic $<$<BOOL:${PRISMVALE_WERROR}>:-Werror>
  -Wno-unused-parameter -Wno-missing-field-initializers -Wno-nested-anon-types -Wno-gnu-anonymous-struct
  -Wno-gnu-zero-variadic-macro-arguments)
target_include_directories(prismvale_options INTERFACE ${PROJECT_SOURCE_DIR})

if(PRISMVALE_SANITIZE)
  set(PRISMVALE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(PRISMVALE_TSAN)
  set(PRISMVALE_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()
option(PRISMVALE_FUZZ_COVERAGE "Instrument all code for the fuzzers' coverage feedback (the fuzz preset)" OFF)
if(PRISMVALE_FUZZ_COVERAGE)
  list(APPEND PRISMVALE_SANITIZER_FLAGS -fsanitize=fuzzer-no-link)
endif()
if(PRISMVALE_SANITIZER_FLAGS)
  add_compile_options(${PRISMVALE_SANITIZER_FLAGS})
  add_link_options(${PRISMVALE_SANITIZER_FLAGS})
endif()

# Checks of programmer errors (ENGINE_ASSERT, engine/core/Assert.h): on in the sanitizer builds, off in release.
if(PRISMVALE_SANITIZER_FLAGS)
  set(PRISMVALE_ASSERTS_DEFAULT ON)
else()
  set(PRISMVALE_ASSERTS_DEFAULT OFF)
endif()
option(PRISMVALE_ASSERTS "Check the rules that headers state (main thread only, idle threads, live handles)"
       ${PRISMVALE_ASSERTS_DEFAULT})
if(PRISMVALE_ASSERTS)
  add_compile_definitions(PRISMVALE_ASSERTS)
endif()
