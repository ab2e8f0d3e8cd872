# GoogleTest for the Windows build. Debian packages it only for the build machine, but ships its
# sources (package googletest), so the cross build compiles them with the project. A stand-in
# package file makes the tests' find_package(GTest) take the targets made here (GTest::gtest,
# GTest::gtest_main, GTest::gmock, GTest::gmock_main) instead of searching the MinGW root.
set(VEXMORA_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources to build the Windows tests with")

if(NOT EXISTS "${VEXMORA_GTEST_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "No GoogleTest sources in ${VEXMORA_GTEST_SOURCE_DIR} (Debian package googletest); "
        "set VEXMORA_GTEST_SOURCE_DIR or VEXMORA_BUILD_TESTS=OFF.")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory("${VEXMORA_GTEST_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)

set(vexmora_gtest_config_dir "${CMAKE_BINARY_DIR}/gtest-config")
file(WRITE "${vexmora_gtest_config_dir}/GTestConfig.cmake"
    "# Written by cmake/WindowsGTest.cmake: the targets come from the sources built with the project.\n")
set(GTest_DIR "${vexmora_gtest_config_dir}" CACHE PATH "" FORCE)
