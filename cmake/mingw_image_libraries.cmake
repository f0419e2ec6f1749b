# giflib and libpng for the Windows cross build: Debian has no mingw-w64
# packages of them, so scripts/build-mingw-image-libs builds them once from
# their Debian source packages into the build tree. Static libraries, like
# everything else the .exe files link, zlib included.
set(VARNOLUX_MINGW_IMAGE_LIBS ${PROJECT_SOURCE_DIR}/build/mingw-image-libs
    CACHE PATH "Where giflib and libpng for mingw-w64 are built and kept")
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-mingw-image-libs ${VARNOLUX_MINGW_IMAGE_LIBS}
                        ${CMAKE_TOOLCHAIN_FILE}
                RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "giflib and libpng for mingw-w64 could not be built (scripts/build-mingw-image-libs)")
endif()
set(GIF_INCLUDE_DIR ${VARNOLUX_MINGW_IMAGE_LIBS}/include CACHE PATH "" FORCE)
set(GIF_LIBRARY ${VARNOLUX_MINGW_IMAGE_LIBS}/lib/libgif.a CACHE FILEPATH "" FORCE)
set(PNG_PNG_INCLUDE_DIR ${VARNOLUX_MINGW_IMAGE_LIBS}/include CACHE PATH "" FORCE)
set(PNG_LIBRARY ${VARNOLUX_MINGW_IMAGE_LIBS}/lib/libpng16.a CACHE FILEPATH "" FORCE)
set(ZLIB_INCLUDE_DIR ${CMAKE_FIND_ROOT_PATH}/include CACHE PATH "" FORCE)
set(ZLIB_LIBRARY ${CMAKE_FIND_ROOT_PATH}/lib/libz.a CACHE FILEPATH "" FORCE)
