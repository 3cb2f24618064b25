# Google Benchmark for the Windows build, compiled from Debian's source package (Debian's
# libbenchmark-dev is for Linux), pinned like the picture libraries. find_package(benchmark)
# then finds this one.
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/fetch-windows-sources
                        ${PROJECT_BINARY_DIR}/_deps/src benchmark
                RESULT_VARIABLE fetch_rc)
if(NOT fetch_rc EQUAL 0)
  message(FATAL_ERROR "fetching Google Benchmark's Debian source failed")
endif()
set(BENCHMARK_ENABLE_TESTING OFF CACHE BOOL "" FORCE)
set(BENCHMARK_ENABLE_GTEST_TESTS OFF CACHE BOOL "" FORCE)
set(BENCHMARK_ENABLE_INSTALL OFF CACHE BOOL "" FORCE)
set(BENCHMARK_ENABLE_WERROR OFF CACHE BOOL "" FORCE)
set(BENCHMARK_INSTALL_DOCS OFF CACHE BOOL "" FORCE)
# (Debian's patch stops it asking git for its version; 0.0.0 means "use the project's".)
set(GIT_VERSION 0.0.0)
include(FetchContent)
FetchContent_Declare(benchmark SOURCE_DIR ${PROJECT_BINARY_DIR}/_deps/src/benchmark
                     OVERRIDE_FIND_PACKAGE)
FetchContent_MakeAvailable(benchmark)
