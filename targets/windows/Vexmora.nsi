; The Windows installer of Vexmora, built by makensis with these defined on its command line:
; VEXMORA_VERSION (three parts), VEXMORA_VERSION_QUAD (four parts, for the version resource),
; VEXMORA_VST3_BUNDLE (the Vexmora.vst3 folder), VEXMORA_STANDALONE_DIR (the folder of Vexmora.exe
; and its files/), VEXMORA_ICON (the product's .ico), VEXMORA_WIZARD_BITMAP (the picture of the
; welcome and finish pages) and VEXMORA_INSTALLER (the setup program to write).
; Silent with /S, installing and uninstalling alike. The user's own skins and patients in
; %APPDATA%\Vexmora are never touched.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include FileFunc.nsh

!define PRODUCT "Vexmora"
!define PUBLISHER "Tallowfen"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define UNINSTALLER "Uninstall ${PRODUCT}.exe"
!define INSTALLED_VST3 "$COMMONFILES64\VST3\${PRODUCT}.vst3"

Name "${PRODUCT} ${VEXMORA_VERSION}"
OutFile "${VEXMORA_INSTALLER}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; An upgrade offers the folder of the install it replaces.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PUBLISHER}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!define MUI_ICON "${VEXMORA_ICON}"
!define MUI_UNICON "${VEXMORA_ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${VEXMORA_WIZARD_BITMAP}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${VEXMORA_WIZARD_BITMAP}"
!define MUI_ABORTWARNING
; The progress pages stay until Next, so that they can be read.
!define MUI_FINISHPAGE_NOAUTOCLOSE
!define MUI_UNFINISHPAGE_NOAUTOCLOSE

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PRODUCT}.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Run ${PRODUCT}"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VEXMORA_VERSION_QUAD}"
VIFileVersion "${VEXMORA_VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VEXMORA_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VEXMORA_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} ${VEXMORA_VERSION} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Copyright ${PUBLISHER}"

; Everything an install puts in place, for the uninstaller and for an upgrade, which removes the
; earlier install's files before copying so that none of them outlives it.
!macro REMOVE_INSTALLED_FILES FOLDER
    RMDir /r "${INSTALLED_VST3}"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "${FOLDER}\${PRODUCT}.exe"
    Delete "${FOLDER}\${PRODUCT}.ico"
    RMDir /r "${FOLDER}\files"
    Delete "${FOLDER}\${UNINSTALLER}"
!macroend

Section "Install"
    SetShellVarContext all

    ; Only a folder that holds the standalone is taken for an earlier install.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    StrCmp $0 "" copy
    IfFileExists "$0\${PRODUCT}.exe" 0 copy
    !insertmacro REMOVE_INSTALLED_FILES "$0"
    ; Gone when the upgrade goes elsewhere and nothing else was in it.
    RMDir "$0"
copy:
    ; The bundle is replaced whole even when no earlier install is registered (a copy made by hand).
    RMDir /r "${INSTALLED_VST3}"

    SetOutPath "$COMMONFILES64\VST3"
    File /r "${VEXMORA_VST3_BUNDLE}"

    SetOutPath "$INSTDIR"
    File "${VEXMORA_STANDALONE_DIR}/${PRODUCT}.exe"
    File /r "${VEXMORA_STANDALONE_DIR}/files"
    File "/oname=${PRODUCT}.ico" "${VEXMORA_ICON}"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${PRODUCT}.exe" "" "$INSTDIR\${PRODUCT}.ico" 0

    ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
    ${GetSize} "${INSTALLED_VST3}" "/S=0K" $4 $2 $3
    IntOp $1 $1 + $4

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VEXMORA_VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PRODUCT}.ico"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all

    !insertmacro REMOVE_INSTALLED_FILES "$INSTDIR"
    ; Other plug-ins may share the folder: removed only when nothing else is left in it.
    RMDir "$COMMONFILES64\VST3"
    RMDir "$INSTDIR"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
