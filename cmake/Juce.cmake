# Finds JUCE and the system libraries that Debian's JUCE expects to be linked from outside.
if(VEXMORA_JUCE_SOURCE_DIR)
    add_subdirectory("${VEXMORA_JUCE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/JUCE" EXCLUDE_FROM_ALL)
else()
    find_package(JUCE CONFIG REQUIRED)
endif()

# Debian builds JUCE without its bundled zlib, libpng, libjpeg, FLAC and Ogg Vorbis code.
# A source tree bundles them, so nothing extra is needed there.
add_library(vexmora_system_libraries INTERFACE)
if(NOT VEXMORA_JUCE_SOURCE_DIR)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(VEXMORA_SYSTEM_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg flac vorbis vorbisenc vorbisfile ogg zlib)
    target_link_libraries(vexmora_system_libraries INTERFACE PkgConfig::VEXMORA_SYSTEM_LIBS)
endif()
