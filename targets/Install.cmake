# Installing and packaging. One layout, relative to the install prefix, serves both sides:
#
#                 home: cmake --install               system: the Debian package (cpack)
#                 (prefix: the home folder)           (prefix: /usr)
#   VST3          .vst3/Vexmora.vst3                  lib/vst3/Vexmora.vst3
#   LV2           .lv2/Vexmora.lv2                    lib/lv2/Vexmora.lv2
#   standalone    .local/lib/vexmora/Vexmora, files/  lib/vexmora/Vexmora, files/
#   command       .local/bin/vexmora (a link)         bin/vexmora (a link)
#   menu entry    .local/share/applications, icons    share/applications, icons
#
# The plug-ins go where hosts look for them; the shipped files stay beside each deliverable, where
# the module-relative skin roots find them. The choice is made when installing: cpack installs the
# system side, cmake --install the side chosen here.
set(VEXMORA_INSTALL_LAYOUT "home" CACHE STRING
    "What 'cmake --install' installs for: home (the user's own folders) or system (like the package)")
set_property(CACHE VEXMORA_INSTALL_LAYOUT PROPERTY STRINGS home system)

# CMake's own default, /usr/local, is kept by build folders configured before this layout existed.
if(VEXMORA_INSTALL_LAYOUT STREQUAL "home"
   AND (CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT OR CMAKE_INSTALL_PREFIX STREQUAL "/usr/local"))
    set(CMAKE_INSTALL_PREFIX "$ENV{HOME}" CACHE PATH "Install prefix" FORCE)
endif()

set(VEXMORA_DESKTOP_ID "com.tallowfen.Vexmora")
set(VEXMORA_DESKTOP_DIR "${CMAKE_CURRENT_SOURCE_DIR}/desktop")

# Run first when installing: picks the side's folders and writes the menu entry for it.
string(CONFIGURE [[
    if(NOT DEFINED VEXMORA_INSTALL_LAYOUT)
        set(VEXMORA_INSTALL_LAYOUT "@VEXMORA_INSTALL_LAYOUT@")
    endif()
    if(VEXMORA_INSTALL_LAYOUT STREQUAL "system")
        set(VEXMORA_PLUGINS_DIR "lib/")
        set(VEXMORA_PROGRAM_DIR "")
        set(VEXMORA_COMMAND "vexmora")
    else()
        set(VEXMORA_PLUGINS_DIR ".")
        set(VEXMORA_PROGRAM_DIR ".local/")
        # The menu entry names the command by its path: ~/.local/bin is on the desktop session's
        # PATH only when it existed at login.
        set(VEXMORA_COMMAND "${CMAKE_INSTALL_PREFIX}/.local/bin/vexmora")
    endif()
    configure_file("@VEXMORA_DESKTOP_DIR@/@VEXMORA_DESKTOP_ID@.desktop.in"
                   "@CMAKE_CURRENT_BINARY_DIR@/@VEXMORA_DESKTOP_ID@.desktop" @ONLY)
]] VEXMORA_CHOOSE_INSTALL_LAYOUT @ONLY)
install(CODE "${VEXMORA_CHOOSE_INSTALL_LAYOUT}")

install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Vexmora_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
        DESTINATION "\${VEXMORA_PLUGINS_DIR}vst3" USE_SOURCE_PERMISSIONS)
install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Vexmora_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>"
        DESTINATION "\${VEXMORA_PLUGINS_DIR}lv2" USE_SOURCE_PERMISSIONS)
install(DIRECTORY "$<TARGET_FILE_DIR:Vexmora_Standalone>/"
        DESTINATION "\${VEXMORA_PROGRAM_DIR}lib/vexmora" USE_SOURCE_PERMISSIONS)

# The command is a relative link, so it points at the program wherever the prefix lies.
get_target_property(VEXMORA_STANDALONE_NAME Vexmora JUCE_PRODUCT_NAME)
file(CREATE_LINK "../lib/vexmora/${VEXMORA_STANDALONE_NAME}" "${CMAKE_CURRENT_BINARY_DIR}/vexmora" SYMBOLIC)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/vexmora" DESTINATION "\${VEXMORA_PROGRAM_DIR}bin")

install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${VEXMORA_DESKTOP_ID}.desktop"
        DESTINATION "\${VEXMORA_PROGRAM_DIR}share/applications")
foreach(size IN ITEMS 48 128 256)
    install(FILES "${VEXMORA_DESKTOP_DIR}/icon-${size}.png"
            DESTINATION "\${VEXMORA_PROGRAM_DIR}share/icons/hicolor/${size}x${size}/apps"
            RENAME "${VEXMORA_DESKTOP_ID}.png")
endforeach()

# The Debian package: cpack in the build folder makes vexmora_<version>_<architecture>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexmora)
set(CPACK_PACKAGE_VENDOR "Tallowfen")
set(CPACK_PACKAGE_CONTACT "Tallowfen")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stereo audio effect played by damaging a brain")
set(CPACK_PACKAGE_DESCRIPTION
    "Vexmora is a stereo audio effect whose face is a picture of a brain in six zones. Damage to each zone drives one effect: drive, a tempo-synced repeat, reverb, echo, a bit crusher and a modulated delay. It comes as a VST3 and an LV2 plug-in and as a standalone program.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_CUSTOM_INSTALL_VARIABLES "VEXMORA_INSTALL_LAYOUT=system")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
# Libraries the programs link are found by dpkg-shlibdeps; the X11 libraries JUCE opens at run
# time for every window are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core | fonts-liberation")
include(CPack)
