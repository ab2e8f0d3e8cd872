# The Windows side of the deliverables: the resources of both files and the installer.

# Both files carry the same version information and manifest (Vexmora.rc) in place of the
# resource script JUCE writes for the standalone from the plug-in's identity.
get_target_property(standalone_sources Vexmora_Standalone SOURCES)
list(FILTER standalone_sources EXCLUDE REGEX "/resources\\.rc$")
set_property(TARGET Vexmora_Standalone PROPERTY SOURCES ${standalone_sources})

set(VEXMORA_RESOURCE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/Vexmora.rc")
target_sources(Vexmora_Standalone PRIVATE "${VEXMORA_RESOURCE_SCRIPT}")
target_sources(Vexmora_VST3 PRIVATE "${VEXMORA_RESOURCE_SCRIPT}")
target_compile_definitions(Vexmora_VST3 PRIVATE $<$<COMPILE_LANGUAGE:RC>:VEXMORA_PLUGIN_MODULE>)
set_source_files_properties("${VEXMORA_RESOURCE_SCRIPT}" PROPERTIES
    OBJECT_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/Vexmora.manifest")

# The product's icon for the shortcut and the uninstall entry, and the picture of the installer's
# welcome and finish pages, made from the Linux menu icon's art; the standalone itself carries no icon.
# The small sizes are scaled down from the largest picture, 48 and 256 pixels are taken as drawn.
find_program(VEXMORA_CONVERT convert REQUIRED)
set(desktop_art "${CMAKE_CURRENT_LIST_DIR}/../desktop")
set(VEXMORA_ICON "${CMAKE_CURRENT_BINARY_DIR}/Vexmora.ico")
add_custom_command(OUTPUT "${VEXMORA_ICON}"
    COMMAND "${VEXMORA_CONVERT}"
            "(" "${desktop_art}/icon-256.png" -resize 16x16 ")" "(" "${desktop_art}/icon-256.png" -resize 32x32 ")"
            "${desktop_art}/icon-48.png" "${desktop_art}/icon-256.png" -strip "${VEXMORA_ICON}"
    DEPENDS "${desktop_art}/icon-48.png" "${desktop_art}/icon-256.png"
    COMMENT "Making the icon ${VEXMORA_ICON}"
    VERBATIM)
# The page picture is 164 x 314 pixels (the size the installer's pages show), in the default skin's
# background colour, and NSIS reads only the plain (version 3) kind of BMP.
file(STRINGS "${VEXMORA_FILES_DIR}/skins/default/skin.ini" skin_background REGEX "^background *=")
string(REGEX REPLACE "^background *= *0x..(......).*" "#\\1" wizard_background "${skin_background}")
set(VEXMORA_WIZARD_BITMAP "${CMAKE_CURRENT_BINARY_DIR}/installer-pages.bmp")
add_custom_command(OUTPUT "${VEXMORA_WIZARD_BITMAP}"
    COMMAND "${VEXMORA_CONVERT}" -size 164x314 "xc:${wizard_background}"
            "${desktop_art}/icon-128.png" -gravity north -geometry +0+48 -composite
            -strip -type TrueColor "BMP3:${VEXMORA_WIZARD_BITMAP}"
    DEPENDS "${desktop_art}/icon-128.png" "${VEXMORA_FILES_DIR}/skins/default/skin.ini"
    COMMENT "Making the installer's page picture"
    VERBATIM)

# The installer: the VST3 bundle into the common VST3 folder, the standalone with its files and
# the icon into Program Files, a Start-menu entry and an uninstaller registered with Windows.
# The bundle folder as JUCE names it (Vexmora.vst3, two levels above the module).
get_target_property(vst3_bundle Vexmora_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
find_program(VEXMORA_MAKENSIS makensis REQUIRED)
set(VEXMORA_INSTALLER "${CMAKE_BINARY_DIR}/Vexmora-${PROJECT_VERSION}-setup.exe")
file(GLOB_RECURSE shipped_files CONFIGURE_DEPENDS "${VEXMORA_FILES_DIR}/*")
add_custom_command(OUTPUT "${VEXMORA_INSTALLER}"
    COMMAND "${VEXMORA_MAKENSIS}" -V2 -WX
            "-DVEXMORA_VERSION=${PROJECT_VERSION}"
            "-DVEXMORA_VERSION_QUAD=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0"
            "-DVEXMORA_VST3_BUNDLE=${vst3_bundle}"
            "-DVEXMORA_STANDALONE_DIR=$<TARGET_FILE_DIR:Vexmora_Standalone>"
            "-DVEXMORA_ICON=${VEXMORA_ICON}"
            "-DVEXMORA_WIZARD_BITMAP=${VEXMORA_WIZARD_BITMAP}"
            "-DVEXMORA_INSTALLER=${VEXMORA_INSTALLER}"
            "${CMAKE_CURRENT_LIST_DIR}/Vexmora.nsi"
    DEPENDS "${CMAKE_CURRENT_LIST_DIR}/Vexmora.nsi" "${VEXMORA_ICON}" "${VEXMORA_WIZARD_BITMAP}"
            Vexmora_VST3 Vexmora_Standalone VexmoraShippedFiles ${shipped_files}
    COMMENT "Building the installer ${VEXMORA_INSTALLER}"
    VERBATIM)
add_custom_target(VexmoraInstaller ALL DEPENDS "${VEXMORA_INSTALLER}")
# Where the tests find the setup program and the icon it installs.
set_target_properties(VexmoraInstaller PROPERTIES
    VEXMORA_SETUP_PROGRAM "${VEXMORA_INSTALLER}"
    VEXMORA_ICON "${VEXMORA_ICON}")
