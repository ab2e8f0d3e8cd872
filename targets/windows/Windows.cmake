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

# The installer: the VST3 bundle into the common VST3 folder, the standalone with its files into
# Program Files, a Start-menu entry and an uninstaller registered with Windows.
# The bundle folder as JUCE names it (Vexmora.vst3, two levels above the module).
get_target_property(vst3_bundle Vexmora_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
find_program(VEXMORA_MAKENSIS makensis REQUIRED)
set(VEXMORA_INSTALLER "${CMAKE_BINARY_DIR}/Vexmora-${PROJECT_VERSION}-setup.exe")
file(GLOB_RECURSE shipped_files CONFIGURE_DEPENDS "${VEXMORA_FILES_DIR}/*")
add_custom_command(OUTPUT "${VEXMORA_INSTALLER}"
    COMMAND "${VEXMORA_MAKENSIS}" -V2 -WX
            "-DVEXMORA_VERSION=${PROJECT_VERSION}"
            "-DVEXMORA_VST3_BUNDLE=${vst3_bundle}"
            "-DVEXMORA_STANDALONE_DIR=$<TARGET_FILE_DIR:Vexmora_Standalone>"
            "-DVEXMORA_INSTALLER=${VEXMORA_INSTALLER}"
            "${CMAKE_CURRENT_LIST_DIR}/Vexmora.nsi"
    DEPENDS "${CMAKE_CURRENT_LIST_DIR}/Vexmora.nsi" Vexmora_VST3 Vexmora_Standalone VexmoraShippedFiles ${shipped_files}
    COMMENT "Building the installer ${VEXMORA_INSTALLER}"
    VERBATIM)
add_custom_target(VexmoraInstaller ALL DEPENDS "${VEXMORA_INSTALLER}")
