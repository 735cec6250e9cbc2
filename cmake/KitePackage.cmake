# The players' package: `cmake --build build --target package` writes
# Vellamor-<version>-win64.zip (one folder of that name inside) with what the
# game's folder holds: the program (without its debug information), its linker
# map, our bass.dll and fmod.dll, the content of assets/ and README.txt. The
# files are named one by one, so what a run of the game leaves in its folder
# (data\, cached\, crash.txt, demos) never reaches the package. The version is
# the project's (the program's version resource says the same).
install(PROGRAMS $<TARGET_FILE:Vellamor> DESTINATION .)
install(FILES ${VELLAMOR_GAME_DIR}/Vellamor.map $<TARGET_FILE:bass> $<TARGET_FILE:fmod>
              ${VELLAMOR_GAME_DIR}/README.txt DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Vellamor)
set(CPACK_PACKAGE_VENDOR Kestrovan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Vellamor-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The program is stripped when it is built (kite_split_debug); nothing else to strip.
set(CPACK_STRIP_FILES OFF)
set(CPACK_SOURCE_GENERATOR "")
# cpack itself builds nothing: the package target builds everything first, and
# the package test packs what the test command built (a build run by cpack
# would copy the assets again under the tests that read the game's folder).
set(CPACK_INSTALL_CMAKE_PROJECTS "")
set(CPACK_INSTALL_SCRIPTS ${CMAKE_BINARY_DIR}/cmake_install.cmake)
include(CPack)
