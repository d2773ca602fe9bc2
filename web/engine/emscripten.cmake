# Toolchain for the `web` preset: finds Emscripten through `emcc` on PATH
# (Debian's package or an emsdk) and hands over to Emscripten's own
# toolchain file, so no install path is written into the preset.
find_program(VELDOR_EMCC emcc)
if(NOT VELDOR_EMCC)
  message(FATAL_ERROR "emcc not found on PATH (Debian: apt-get install emscripten)")
endif()
# Debian's /usr/bin/emcc links into /usr/share/emscripten; an emsdk's emcc
# stands in its own root. Either way the root is where emcc really is.
file(REAL_PATH "${VELDOR_EMCC}" veldor_emcc_real)
get_filename_component(veldor_em_root "${veldor_emcc_real}" DIRECTORY)
include("${veldor_em_root}/cmake/Modules/Platform/Emscripten.cmake")
