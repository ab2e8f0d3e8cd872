# Finds JUCE and the system libraries the build links from outside.
if(VEXMORA_JUCE_SOURCE_DIR)
    add_subdirectory("${VEXMORA_JUCE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/JUCE" EXCLUDE_FROM_ALL)
else()
    find_package(JUCE CONFIG REQUIRED)
endif()

find_package(PkgConfig REQUIRED)

# The product decodes PNG and JPEG images itself, so libpng and libjpeg are always linked.
# Debian builds JUCE without its bundled zlib, libpng, libjpeg, FLAC and Ogg Vorbis code, so with
# the installed JUCE those come from the system too; a JUCE source tree bundles its own.
set(VEXMORA_SYSTEM_PACKAGES libpng libjpeg)
if(NOT VEXMORA_JUCE_SOURCE_DIR)
    list(APPEND VEXMORA_SYSTEM_PACKAGES flac vorbis vorbisenc vorbisfile ogg zlib)
endif()

pkg_check_modules(VEXMORA_SYSTEM_LIBS REQUIRED IMPORTED_TARGET ${VEXMORA_SYSTEM_PACKAGES})
add_library(vexmora_system_libraries INTERFACE)
target_link_libraries(vexmora_system_libraries INTERFACE PkgConfig::VEXMORA_SYSTEM_LIBS)
