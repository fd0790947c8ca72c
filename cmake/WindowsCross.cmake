# The Windows build made on Linux: where the runtime DLLs are, and the Wine
# wrapper that CTest runs every test program through.
set(MOKUJI_WINDOWS_QT "${Qt6_DIR}/../../.." CACHE PATH "The Windows Qt's prefix")
get_filename_component(MOKUJI_WINDOWS_QT "${MOKUJI_WINDOWS_QT}" ABSOLUTE)

# The mingw runtime: libstdc++, libgcc and winpthread, beside the compiler.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE MOKUJI_LIBSTDCXX OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
  OUTPUT_VARIABLE MOKUJI_WINPTHREAD OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(MOKUJI_MINGW_RUNTIME_DIR "${MOKUJI_LIBSTDCXX}" DIRECTORY)
get_filename_component(MOKUJI_WINPTHREAD_DIR "${MOKUJI_WINPTHREAD}" DIRECTORY)
set(MOKUJI_MINGW_RUNTIME
  "${MOKUJI_LIBSTDCXX}"
  "${MOKUJI_MINGW_RUNTIME_DIR}/libgcc_s_seh-1.dll"
  "${MOKUJI_WINPTHREAD}")

find_program(MOKUJI_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(MOKUJI_WINE NAMES wine64 wine NO_CMAKE_FIND_ROOT_PATH)
if(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "")
  set(MOKUJI_WINEPREFIX_DEFAULT "$ENV{HOME}/.cache/mokuji-windows/wine")
else()
  set(MOKUJI_WINEPREFIX_DEFAULT "${CMAKE_BINARY_DIR}/wine-prefix")
endif()
set(MOKUJI_WINEPREFIX "${MOKUJI_WINEPREFIX_DEFAULT}" CACHE PATH "Wine prefix of the tests")
# The offscreen tests' faces (fonts-ipafont-gothic).
set(MOKUJI_WINE_FONTDIR /usr/share/fonts/opentype/ipafont-gothic)

# Wine sees the Linux root as drive Z:.
set(MOKUJI_WINEPATH "Z:${MOKUJI_WINDOWS_QT}/bin;Z:${MOKUJI_MINGW_RUNTIME_DIR};Z:${MOKUJI_WINPTHREAD_DIR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
  WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
