; The per-user Windows installer of MOKUJI: no administrator needed. It puts
; the programs in %LOCALAPPDATA%\Programs\MOKUJI, adds a Start menu entry,
; opens *.vbp files with MOKUJI (Explorer's "open with", under the user's own
; classes) and registers an uninstaller that takes all of it away again.
; makensis -DVERSION=x.y.z -DSTAGE=folder -DFILES=list.nsh -DOUTFILE=setup.exe mokuji.nsi
; FILES lists the Delete and RMDir lines of the installed files, so the
; uninstaller removes those and nothing else of the folder it was put in.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"

!define PRODUCT "MOKUJI"
!define PROGID "MOKUJI.vbp"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\MOKUJI"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\MOKUJI"
InstallDirRegKey HKCU "Software\MOKUJI" "InstallDir"

!define MUI_ICON "${STAGE}\mokuji.ico"
!define MUI_UNICON "${STAGE}\mokuji.ico"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "English"

Section "MOKUJI"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "Software\MOKUJI" "InstallDir" "$INSTDIR"

  CreateShortCut "$SMPROGRAMS\MOKUJI.lnk" "$INSTDIR\mokuji.exe" "" "$INSTDIR\mokuji.exe" 0

  ; *.vbp opens with MOKUJI; the project path is handed over as one argument.
  WriteRegStr HKCU "Software\Classes\${PROGID}" "" "Visual Basic プロジェクト"
  WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\mokuji.exe,0"
  WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\mokuji.exe" "%1"'
  WriteRegStr HKCU "Software\Classes\.vbp\OpenWithProgids" "${PROGID}" ""
  WriteRegStr HKCU "Software\Classes\Applications\mokuji.exe\shell\open\command" "" '"$INSTDIR\mokuji.exe" "%1"'
  WriteRegStr HKCU "Software\Classes\Applications\mokuji.exe\SupportedTypes" ".vbp" ""

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "MOKUJI developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\mokuji.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Everything the installer made goes; the user's mokuji.ini stays, as the
; user's own file.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\MOKUJI.lnk"
  DeleteRegValue HKCU "Software\Classes\.vbp\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKCU "Software\Classes\.vbp\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "Software\Classes\.vbp"
  DeleteRegKey HKCU "Software\Classes\${PROGID}"
  DeleteRegKey HKCU "Software\Classes\Applications\mokuji.exe"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\MOKUJI"
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
