# GoogleTest for the Windows build, compiled with the cross compiler from the sources
# Debian's libgtest-dev ships (its libraries are for Linux). Gives GTest::gtest, gmock and
# gtest_main as find_package(GTest) does.
set(DESKWATCH_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (libgtest-dev)")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${DESKWATCH_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/_deps/googletest
                 EXCLUDE_FROM_ALL SYSTEM)
