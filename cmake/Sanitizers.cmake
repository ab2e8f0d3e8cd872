# Opt-in sanitizer builds: every target of the project, JUCE included, gets the flags.
if(VEXMORA_SANITIZE_ADDRESS AND VEXMORA_SANITIZE_THREAD)
    message(FATAL_ERROR "AddressSanitizer and ThreadSanitizer cannot be combined")
endif()

if(VEXMORA_SANITIZE_ADDRESS)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(VEXMORA_SANITIZE_THREAD)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

include("${CMAKE_CURRENT_LIST_DIR}/Fuzzing.cmake")
