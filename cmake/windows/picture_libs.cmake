# The picture decoders for Windows: the same libpng, libjpeg-turbo and giflib as the Linux
# build uses, compiled here from Debian's source packages (Debian ships them for Linux only)
# as static libraries, on mingw-w64's zlib. Gives the target dw_picture_libs.
set(dw_deps ${PROJECT_BINARY_DIR}/_deps)
set(dw_deps_src ${dw_deps}/src)
set(dw_deps_prefix ${dw_deps}/install)
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/fetch-windows-sources ${dw_deps_src}
                        giflib libjpeg-turbo libpng
                RESULT_VARIABLE fetch_rc)
if(NOT fetch_rc EQUAL 0)
  message(FATAL_ERROR "fetching the picture libraries' Debian sources failed")
endif()

include(ExternalProject)
set(zlib_args -DZLIB_INCLUDE_DIR=/usr/${DESKWATCH_MINGW_TRIPLE}/include
              -DZLIB_LIBRARY=/usr/${DESKWATCH_MINGW_TRIPLE}/lib/libz.a)
set(common_args -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
                -DCMAKE_INSTALL_PREFIX=${dw_deps_prefix} -DCMAKE_INSTALL_LIBDIR=lib
                -DCMAKE_C_FLAGS=-w)

ExternalProject_Add(dw_ext_jpeg
  SOURCE_DIR ${dw_deps_src}/libjpeg-turbo
  BINARY_DIR ${dw_deps}/build/libjpeg-turbo
  # (its own install-dirs module takes a relative LIBDIR as relative to its build folder)
  CMAKE_ARGS ${common_args} -DCMAKE_INSTALL_LIBDIR=${dw_deps_prefix}/lib -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF
             -DREQUIRE_SIMD=ON
  BUILD_BYPRODUCTS ${dw_deps_prefix}/lib/libjpeg.a
  INSTALL_COMMAND ${CMAKE_COMMAND} --build . --target install
  LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)

ExternalProject_Add(dw_ext_png
  SOURCE_DIR ${dw_deps_src}/libpng
  BINARY_DIR ${dw_deps}/build/libpng
  CMAKE_ARGS ${common_args} ${zlib_args} -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF
             -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON
  BUILD_BYPRODUCTS ${dw_deps_prefix}/lib/libpng16.a
  LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)

# giflib has a plain makefile: its library is these few files.
set(gif_src ${dw_deps_src}/giflib)
add_library(dw_gif STATIC ${gif_src}/dgif_lib.c ${gif_src}/egif_lib.c ${gif_src}/gifalloc.c
                          ${gif_src}/gif_err.c ${gif_src}/gif_font.c ${gif_src}/gif_hash.c
                          ${gif_src}/openbsd-reallocarray.c)
target_include_directories(dw_gif SYSTEM PUBLIC ${gif_src})
target_compile_options(dw_gif PRIVATE -w)

file(MAKE_DIRECTORY ${dw_deps_prefix}/include)
add_library(dw_jpeg STATIC IMPORTED GLOBAL)
set_target_properties(dw_jpeg PROPERTIES IMPORTED_LOCATION ${dw_deps_prefix}/lib/libjpeg.a)
add_dependencies(dw_jpeg dw_ext_jpeg)
add_library(dw_png STATIC IMPORTED GLOBAL)
set_target_properties(dw_png PROPERTIES IMPORTED_LOCATION ${dw_deps_prefix}/lib/libpng16.a
  INTERFACE_LINK_LIBRARIES /usr/${DESKWATCH_MINGW_TRIPLE}/lib/libz.a)
add_dependencies(dw_png dw_ext_png)

add_library(dw_picture_libs INTERFACE)
target_include_directories(dw_picture_libs SYSTEM INTERFACE ${dw_deps_prefix}/include)
target_link_libraries(dw_picture_libs INTERFACE dw_png dw_jpeg dw_gif)
