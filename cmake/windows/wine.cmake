# Windows programs of this build run under Wine: ctest and test discovery start them through
# wine-run, in one throw-away prefix inside the build folder (never the user's ~/.wine). The
# first program makes the prefix; a persistent wineserver keeps it warm between programs;
# the test run's last step (wine_prefix_done) stops the server and removes the prefix.
find_program(DESKWATCH_WINE wine REQUIRED)
set(DESKWATCH_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run ${DESKWATCH_WINE_PREFIX})

# deskwatch_under_wine(test...): the tests share the prefix and its clean-up.
function(deskwatch_under_wine)
  set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED wine_prefix)
endfunction()
