# Build script for the integer Ogg Vorbis decoder (Tremor), copied into the
# unpacked upstream source by tools/setup-deps.sh.
cmake_minimum_required(VERSION 3.16)
project(tremor C)
find_path(OGG_INCLUDE_DIR ogg/ogg.h REQUIRED)
add_library(vorbisidec STATIC
  block.c codebook.c floor0.c floor1.c info.c mapping0.c mdct.c registry.c
  res012.c sharedbook.c synthesis.c vorbisfile.c window.c)
target_include_directories(vorbisidec PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${OGG_INCLUDE_DIR})
target_compile_options(vorbisidec PRIVATE -w)
install(TARGETS vorbisidec ARCHIVE DESTINATION lib)
file(GLOB TREMOR_HEADERS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
install(FILES ${TREMOR_HEADERS} DESTINATION include/tremor)
