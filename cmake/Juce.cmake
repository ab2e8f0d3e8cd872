# Finds JUCE and the system libraries the build links from outside.
if(WIN32 AND VEXMORA_JUCE_SOURCE_DIR)
    # JUCE 8 removed MinGW support, so a cross build from Debian stays on JUCE 7.
    file(STRINGS "${VEXMORA_JUCE_SOURCE_DIR}/CMakeLists.txt" juce_project_line REGEX "project\\(JUCE VERSION")
    if(juce_project_line MATCHES "VERSION ([0-9]+)" AND CMAKE_MATCH_1 GREATER_EQUAL 8)
        message(FATAL_ERROR "${VEXMORA_JUCE_SOURCE_DIR} is JUCE ${CMAKE_MATCH_1}, which cannot build "
            "with MinGW; build for Windows against Debian's JUCE 7 (leave VEXMORA_JUCE_SOURCE_DIR empty).")
    endif()
endif()

if(VEXMORA_JUCE_SOURCE_DIR)
    add_subdirectory("${VEXMORA_JUCE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/JUCE" EXCLUDE_FROM_ALL)
else()
    find_package(JUCE CONFIG REQUIRED)
endif()

find_package(PkgConfig REQUIRED)

# Debian builds JUCE without its bundled zlib, libpng, libjpeg, FLAC and Ogg Vorbis code; a JUCE
# source tree would compile its own copies. Both builds use the system's, so the framework decodes
# images with the same libraries as the product's own decoders (the unit tests compare the two).
# Debian's JUCE sets these switches itself; for a source tree they reach every JUCE module compiled
# in a target that links this one.
add_library(vexmora_system_libraries INTERFACE)
target_compile_definitions(vexmora_system_libraries INTERFACE
    JUCE_INCLUDE_ZLIB_CODE=0
    JUCE_INCLUDE_PNGLIB_CODE=0
    JUCE_INCLUDE_JPEGLIB_CODE=0
    JUCE_INCLUDE_FLAC_CODE=0
    JUCE_INCLUDE_OGGVORBIS_CODE=0)

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsLibraries.cmake)
else()
    pkg_check_modules(VEXMORA_SYSTEM_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg flac vorbis vorbisenc vorbisfile ogg zlib)
    target_link_libraries(vexmora_system_libraries INTERFACE PkgConfig::VEXMORA_SYSTEM_LIBS)
endif()
