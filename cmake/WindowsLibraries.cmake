# The libraries the Windows build links from outside. zlib comes from Debian's MinGW package;
# libpng and libjpeg, which Debian does not package for MinGW, are static builds of Debian's own
# sources that scripts/build-windows.sh installs into the folders of VEXMORA_WINDOWS_DEPS_PREFIXES
# (each with include/ and lib/).
# FLAC and Ogg Vorbis are not needed: the product reads and writes no audio files.
set(VEXMORA_WINDOWS_DEPS_PREFIXES "" CACHE STRING "Folders holding the static MinGW libpng and libjpeg (include/, lib/)")
list(TRANSFORM VEXMORA_WINDOWS_DEPS_PREFIXES APPEND /lib OUTPUT_VARIABLE deps_library_dirs)
list(TRANSFORM VEXMORA_WINDOWS_DEPS_PREFIXES APPEND /include OUTPUT_VARIABLE deps_include_dirs)

find_library(VEXMORA_MINGW_ZLIB NAMES libz.a REQUIRED)
find_library(VEXMORA_MINGW_PNG NAMES libpng16.a PATHS ${deps_library_dirs} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_library(VEXMORA_MINGW_JPEG NAMES libjpeg.a PATHS ${deps_library_dirs} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# The jpeglib.h wrapper comes first, then the libraries' own headers.
target_include_directories(vexmora_system_libraries SYSTEM INTERFACE
    "${CMAKE_CURRENT_LIST_DIR}/mingw-include"
    ${deps_include_dirs})
target_link_libraries(vexmora_system_libraries INTERFACE
    "${VEXMORA_MINGW_PNG}" "${VEXMORA_MINGW_JPEG}" "${VEXMORA_MINGW_ZLIB}")
target_compile_definitions(vexmora_system_libraries INTERFACE
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0)

if(VEXMORA_BUILD_TESTS)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsGTest.cmake)
endif()
