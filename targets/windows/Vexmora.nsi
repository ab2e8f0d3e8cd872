; The Windows installer of Vexmora, built by makensis with these defined on its command line:
; VEXMORA_VERSION, VEXMORA_VST3_BUNDLE (the Vexmora.vst3 folder), VEXMORA_STANDALONE_DIR (the folder
; of Vexmora.exe and its files/) and VEXMORA_INSTALLER (the setup program to write).
; Silent with /S, installing and uninstalling alike. The user's own skins and patients in
; %APPDATA%\Vexmora are never touched.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define PRODUCT "Vexmora"
!define PUBLISHER "Tallowfen"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define UNINSTALLER "Uninstall ${PRODUCT}.exe"

Name "${PRODUCT} ${VEXMORA_VERSION}"
OutFile "${VEXMORA_INSTALLER}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Install"
    SetShellVarContext all

    SetOutPath "$COMMONFILES64\VST3"
    File /r "${VEXMORA_VST3_BUNDLE}"

    SetOutPath "$INSTDIR"
    File "${VEXMORA_STANDALONE_DIR}/${PRODUCT}.exe"
    File /r "${VEXMORA_STANDALONE_DIR}/files"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${PRODUCT}.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VEXMORA_VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all

    RMDir /r "$COMMONFILES64\VST3\${PRODUCT}.vst3"
    ; Other plug-ins may share the folder: removed only when nothing else is left in it.
    RMDir "$COMMONFILES64\VST3"

    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$INSTDIR\${PRODUCT}.exe"
    RMDir /r "$INSTDIR\files"
    Delete "$INSTDIR\${UNINSTALLER}"
    RMDir "$INSTDIR"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
