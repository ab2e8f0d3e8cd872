# Opt-in libFuzzer build (clang only): the shared code and JUCE are instrumented for coverage and
# built with AddressSanitizer and UndefinedBehaviorSanitizer; only the fuzz targets link libFuzzer.
option(VEXMORA_FUZZ "Build the libFuzzer targets (needs clang); instruments every target" OFF)

if(VEXMORA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "VEXMORA_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14)")
    endif()
    if(VEXMORA_SANITIZE_ADDRESS OR VEXMORA_SANITIZE_THREAD)
        message(FATAL_ERROR "VEXMORA_FUZZ already brings its own sanitizers")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=address,undefined)
endif()
