# Third-party libraries, cross-built by tools/setup-deps.sh into VELLAMOR_DEPS_PREFIX.
set(VELLAMOR_DEPS_PREFIX "${PROJECT_SOURCE_DIR}/.deps/prefix" CACHE PATH "Cross-built third-party libraries")
if(NOT EXISTS "${VELLAMOR_DEPS_PREFIX}/lib/libpng16.a")
  message(FATAL_ERROR "No libraries in ${VELLAMOR_DEPS_PREFIX}: run tools/setup-deps.sh first.")
endif()

function(kite_import name lib)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    IMPORTED_LOCATION "${lib}"
    INTERFACE_INCLUDE_DIRECTORIES "${VELLAMOR_DEPS_PREFIX}/include")
endfunction()

find_library(KITE_ZLIB NAMES libz.a z REQUIRED)
kite_import(Deps::zlib "${KITE_ZLIB}")
kite_import(Deps::png "${VELLAMOR_DEPS_PREFIX}/lib/libpng16.a")
set_property(TARGET Deps::png PROPERTY INTERFACE_LINK_LIBRARIES Deps::zlib)
kite_import(Deps::jpeg "${VELLAMOR_DEPS_PREFIX}/lib/libjpeg.a")
kite_import(Deps::ogg "${VELLAMOR_DEPS_PREFIX}/lib/libogg.a")
kite_import(Deps::tremor "${VELLAMOR_DEPS_PREFIX}/lib/libvorbisidec.a")
set_property(TARGET Deps::tremor PROPERTY INTERFACE_LINK_LIBRARIES Deps::ogg)
set_property(TARGET Deps::tremor APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${VELLAMOR_DEPS_PREFIX}/include/tremor")
kite_import(Deps::gtest "${VELLAMOR_DEPS_PREFIX}/lib/libgtest.a")
kite_import(Deps::gtest_main "${VELLAMOR_DEPS_PREFIX}/lib/libgtest_main.a")
set_property(TARGET Deps::gtest_main PROPERTY INTERFACE_LINK_LIBRARIES Deps::gtest)
kite_import(Deps::gmock "${VELLAMOR_DEPS_PREFIX}/lib/libgmock.a")
set_property(TARGET Deps::gmock PROPERTY INTERFACE_LINK_LIBRARIES Deps::gtest)
