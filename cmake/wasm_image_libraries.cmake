# giflib, libpng and zlib for the WebAssembly build: emscripten's own ports
# download them, so scripts/build-wasm-image-libs builds them once from their
# Debian source packages into the build tree, as static libraries.
set(VARNOLUX_WASM_IMAGE_LIBS ${PROJECT_SOURCE_DIR}/build/wasm-image-libs
    CACHE PATH "Where giflib, libpng and zlib for WebAssembly are built and kept")
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-wasm-image-libs ${VARNOLUX_WASM_IMAGE_LIBS}
                RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "giflib, libpng and zlib for WebAssembly could not be built (scripts/build-wasm-image-libs)")
endif()
set(GIF_INCLUDE_DIR ${VARNOLUX_WASM_IMAGE_LIBS}/include CACHE PATH "" FORCE)
set(GIF_LIBRARY ${VARNOLUX_WASM_IMAGE_LIBS}/lib/libgif.a CACHE FILEPATH "" FORCE)
set(PNG_PNG_INCLUDE_DIR ${VARNOLUX_WASM_IMAGE_LIBS}/include CACHE PATH "" FORCE)
set(PNG_LIBRARY ${VARNOLUX_WASM_IMAGE_LIBS}/lib/libpng16.a CACHE FILEPATH "" FORCE)
set(ZLIB_INCLUDE_DIR ${VARNOLUX_WASM_IMAGE_LIBS}/include CACHE PATH "" FORCE)
set(ZLIB_LIBRARY ${VARNOLUX_WASM_IMAGE_LIBS}/lib/libz.a CACHE FILEPATH "" FORCE)
