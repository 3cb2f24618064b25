# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix thread flavour, which
# std::thread and std::mutex need). Programs link the compiler's runtime (libstdc++, libgcc,
# winpthread) statically, so an .exe needs only the DLLs every Windows has.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(DESKWATCH_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${DESKWATCH_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DESKWATCH_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DESKWATCH_MINGW_TRIPLE}-windres)

# Headers and libraries of the target only; programs (nasm, python, ...) of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${DESKWATCH_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -static picks libz.a over its import library and links winpthread in as well.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
