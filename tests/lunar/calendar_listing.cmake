# Runs the calendar command over the whole covered range and compares the listing's SHA-256
# with the digest of the listing derived and cross-checked by tools/lunar-gen.
# EMULATOR (","-separated) runs a cross-built command; its line ends may be CR LF.
string(REPLACE "," ";" EMULATOR "${EMULATOR}")
execute_process(COMMAND ${EMULATOR} ${CALENDAR} 1901-02-19 2048-12-31 OUTPUT_FILE ${OUT}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "deskwatch-calendar exited with ${rc}")
endif()
if(EMULATOR)
  file(READ ${OUT} listing)
  string(REPLACE "\r\n" "\n" listing "${listing}")
  file(WRITE ${OUT} "${listing}")
endif()
file(SHA256 ${OUT} got)
file(READ ${DIGEST} want)
string(STRIP "${want}" want)
if(NOT got STREQUAL want)
  message(FATAL_ERROR "listing digest ${got}, expected ${want}")
endif()
message(STATUS "54008 dates match the cross-checked listing")
